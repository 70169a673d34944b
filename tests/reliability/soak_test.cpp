// A monkey run: random clicks, drags and keys across every screen from a fixed seed,
// printed so a failure can be replayed. The stack never holds more than six screens,
// nothing is left behind, and the heap stays flat once the run has warmed up.
//   BACSIM_SOAK_EVENTS=20000 BACSIM_SOAK_SEED=N reliability_soak_test   (the long run)
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <set>

#include "app_harness.h"
#include "platform/platform.h"
#include "screens/layouts.h"
#include "ui/screen_stack.h"

namespace bacsim::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapMeasurable = false;  // the sanitizer's allocator keeps freed blocks
#else
constexpr bool kHeapMeasurable = true;
#endif

uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

size_t HeapInUse() {
  return mallinfo2().uordblks;
}

using Soak = AppRun;

TEST_F(Soak, RandomUseAcrossEveryScreen) {
  const uint64_t budget = EnvNumber("BACSIM_SOAK_EVENTS", 5000);
  const uint64_t seed = EnvNumber("BACSIM_SOAK_SEED", 20240611);
  std::printf("soak: %llu events, seed %llu\n", (unsigned long long)budget,
              (unsigned long long)seed);
  std::mt19937_64 rng(seed);
  auto pick = [&](int n) { return int(rng() % uint64_t(n)); };

  // Every button of every table: most clicks land on something a screen reacts to.
  std::vector<ButtonEntry> buttons;
  for (const TableHandle* t :
       {&Layouts().LopetusNapit, &Layouts().SpeliNapit, &Layouts().PaaMenuNapit,
        &Layouts().OhjeNapit, &Layouts().AboutNapit, &Layouts().Sim1Napit, &Layouts().Sim2Napit,
        &Layouts().Sim3Napit, &Layouts().Aik1Napit, &Layouts().Aik2Napit, &Layouts().Aik3Napit,
        &Layouts().DialogNapit[0], &Layouts().DialogNapit[1], &Layouts().DialogNapit[2],
        &Layouts().DialogNapit[3]})
    for (int n = 1; n <= (*t)->Count(); ++n) buttons.push_back((**t)[n]);
  ASSERT_GT(buttons.size(), 50u);

  uint64_t events = 0;
  int deepest = 0, runs = 0;
  std::set<std::string> seen;
  size_t heap_warm = 0, heap_max = 0;
  const uint8_t keys[] = {13, 27, 32, 9, '0', '1', '5', '9', 8};
  const uint8_t scans[] = {72, 75, 77, 80, 59, 71, 79};

  std::function<void()> next = [&] {
    const int top = ScreenStackModule().ScreenStack.top;
    deepest = std::max(deepest, top + 1);
    EXPECT_LE(top + 1, 6) << "after " << events << " events";
    if (top >= 0 && top < kScreenSlots)
      seen.insert(ScreenStackModule().ScreenStack.slots[top].name);
    if (kHeapMeasurable && events >= budget / 10) {
      if (!heap_warm) heap_warm = HeapInUse();
      heap_max = std::max(heap_max, HeapInUse());
    }
    if (events >= budget) return;  // the script runs dry and the window closes
    ++events;
    const int kind = pick(100);
    if (kind < 55) {
      const ButtonEntry& b = buttons[size_t(pick(int(buttons.size())))];
      user.Click(b.x + pick(b.cx + 1), b.y + pick(b.cy + 1));
    } else if (kind < 70) {
      user.Click(pick(640), pick(480));
    } else if (kind < 78) {
      user.MoveTo(pick(640), pick(480));
      user.Press(platform::kLeftButton);
      for (int i = 0; i < 3; ++i) user.MoveTo(pick(640), pick(480));
      user.Release(0);
    } else if (kind < 82) {
      user.RightClick(pick(640), pick(480));
    } else if (kind < 92) {
      user.Key(keys[pick(sizeof keys)]);
    } else {
      user.ExtendedKey(scans[pick(sizeof scans)]);
    }
    if (pick(20) == 0) user.Idle(uint32_t(pick(500)));
    user.Then(next);
  };

  // A quit from the quit screen ends a run; the monkey starts the program again until
  // the events are spent.
  while (events < budget) {
    platform::Attach(&user);
    user.Then(next);
    ASSERT_EQ(Run(), 0) << "run " << runs << " after " << events << " events, seed " << seed;
    ++runs;
    EXPECT_TRUE(TemporaryFiles().empty()) << "after " << events << " events";
    if (::testing::Test::HasFailure()) break;
  }
  std::string names;
  for (const auto& s : seen) names += " " + s;
  std::printf("soak: %llu events in %d runs, deepest stack %d, screens:%s\n",
              (unsigned long long)events, runs, deepest, names.c_str());
  EXPECT_GE(seen.size(), 8u) << "the monkey saw too few screens to mean much";
  if (kHeapMeasurable) {
    std::printf("soak: heap in use %zu bytes after warm-up, at most %zu\n", heap_warm, heap_max);
    EXPECT_LT(heap_max, heap_warm + (1u << 20)) << "the heap grows with use";
  }
}

}  // namespace
}  // namespace bacsim::testing

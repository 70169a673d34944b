// Memory running out anywhere in a run: every allocation from the k-th on fails, for k
// spread over a whole walk (start-up, screens saved to files, the result's graph, the
// frames presented). Each run is a process of its own, since a failure that reached
// std::terminate would end it. Whatever k is, the program ends with exit code 1 and one
// message of its own, and leaves no temporary file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <set>
#include <string>

#include "app/startup.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "screens/layouts.h"

namespace {

std::atomic<long> g_allocations{0};
std::atomic<long> g_fail_from{0};  // 0: nothing fails

bool ShouldFail() {
  long n = ++g_allocations;
  long k = g_fail_from.load();
  return k > 0 && n >= k;
}

void* Allocate(std::size_t size) {
  if (ShouldFail()) throw std::bad_alloc();
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  return p;
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  if (ShouldFail()) throw std::bad_alloc();
  std::size_t a = static_cast<std::size_t>(align);
  void* p = std::aligned_alloc(a, (size + a - 1) / a * a);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return ShouldFail() ? nullptr : std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return ShouldFail() ? nullptr : std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t a) {
  return AllocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return AllocateAligned(size, a);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

namespace bacsim::testing {
namespace {

namespace fs = std::filesystem;

// The scripted user, with the text screen on the process's standard error: appending to
// a string would itself need memory.
class User : public platform::HeadlessBackend {
 public:
  void WriteConsole(std::string_view text) override { platform::WriteStandardError(text); }
  void ClearConsole() override {}
};

struct Outcome {
  int status = 0;
  std::string said;
  std::set<std::string> left;
};

// Runs the walk in a child process in dir with allocations failing from the k-th one
// counted after the script is written (0: none fail).
Outcome RunWalk(const fs::path& dir, long k, long* counted = nullptr) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  int err[2], count[2];
  EXPECT_EQ(::pipe(err), 0);
  EXPECT_EQ(::pipe(count), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(err[0]);
    ::close(count[0]);
    ::dup2(err[1], 2);
    if (::chdir(dir.c_str()) != 0) ::_exit(99);
    User user;
    platform::Attach(&user);
    platform::InstallSignalHandlers();
    platform::OverrideProgramFilePath(std::string(BACSIM_BUILD_DIR) + "/bacsim");
    RunState tables;
    RunBinding bound(tables);
    FillButtonTables();
    auto click = [&](const ButtonEntry& e) { user.Click(e.x + e.cx / 2, e.y + e.cy / 2); };
    user.Click(600, 20);
    click(Layouts().PaaMenuNapit[3]);
    click(Layouts().Sim1Napit[6]);  // the schedule, the hub saved to TEMP02.PCX
    for (int column = 1; column <= 3; ++column) {
      click(Layouts().Sim2Napit[4 + column - 1]);
      click(Layouts().Sim2Napit[52 + column]);
    }
    click(Layouts().Sim2Napit[3]);  // the result with its graph, the schedule saved
    click(Layouts().Sim3Napit[2]);  // back to the schedule
    click(Layouts().Sim2Napit[2]);
    click(Layouts().Sim1Napit[2]);
    click(Layouts().PaaMenuNapit[2]);
    click(Layouts().LopetusNapit[2]);
    g_allocations = 0;
    g_fail_from = k;
    int code = StartUp("bacsim");
    platform::RemoveTemporaryFiles();
    g_fail_from = 0;
    long n = g_allocations.load();
    if (::write(count[1], &n, sizeof n) != sizeof n) code = 97;
    ::_exit(code);
  }
  ::close(err[1]);
  ::close(count[1]);
  Outcome out;
  char buf[256];
  for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) > 0;) out.said.append(buf, size_t(n));
  long n = 0;
  if (::read(count[0], &n, sizeof n) == sizeof n && counted) *counted = n;
  ::close(err[0]);
  ::close(count[0]);
  ::waitpid(pid, &out.status, 0);
  for (const auto& e : fs::directory_iterator(dir)) out.left.insert(e.path().filename());
  return out;
}

TEST(OutOfMemory, FromAnyAllocationOnTheProgramEndsWithAMessageAndNoFileLeft) {
  const fs::path dir = fs::temp_directory_path() / ("bacsim_oom_" + std::to_string(::getpid()));
  long total = 0;
  Outcome whole = RunWalk(dir, 0, &total);
  ASSERT_TRUE(WIFEXITED(whole.status));
  ASSERT_EQ(WEXITSTATUS(whole.status), 0) << whole.said;
  ASSERT_GT(total, 100) << "the walk took almost no memory: it did not get far";
  // Every one of the first allocations (start-up), then a spread over the whole walk.
  std::set<long> ks;
  for (long k = 1; k <= 40; ++k) ks.insert(k);
  for (int i = 0; i <= 160; ++i) ks.insert(1 + total * i / 160);
  int failed_runs = 0;
  for (long k : ks) {
    if (k > total) continue;
    SCOPED_TRACE("allocations fail from the " + std::to_string(k) + "th of " +
                 std::to_string(total));
    Outcome o = RunWalk(dir, k);
    ASSERT_TRUE(WIFEXITED(o.status)) << "ended by signal " << WTERMSIG(o.status) << "\n" << o.said;
    EXPECT_EQ(WEXITSTATUS(o.status), 1) << o.said;
    const bool message =
        o.said.ends_with("\nOut of memory error.\n") || o.said.ends_with("Heap full error.\n");
    EXPECT_TRUE(message) << o.said;
    EXPECT_TRUE(o.left.empty()) << "left behind: " << *o.left.begin();
    failed_runs += WEXITSTATUS(o.status) == 1;
  }
  EXPECT_GT(failed_runs, 150);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bacsim::testing

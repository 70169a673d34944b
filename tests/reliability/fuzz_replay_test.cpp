// Replays the fuzz targets over their seeds (made from the built picture library) and
// over every input a fuzz run ever found something with, so a mended fault stays mended
// in the ordinary build and under the sanitizers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "targets.h"

namespace bacsim::fuzz {
namespace {

std::vector<uint8_t> Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Target {
  const char* name;
  int (*run)(const uint8_t*, size_t);
};
void PrintTo(const Target& t, std::ostream* os) {
  *os << t.name;
}
const Target kTargets[] = {{"library", FuzzLibrary}, {"pcx", FuzzPcx}, {"kit", FuzzKit}};

class Replay : public ::testing::TestWithParam<Target> {};

TEST_P(Replay, SeedsKeepEveryInvariant) {
  const std::vector<uint8_t> lib = Read(std::string(BACSIM_BUILD_DIR) + "/S0001.LIB");
  ASSERT_GT(lib.size(), 128u) << "the built picture library is missing";
  const std::vector<Seed> seeds = MakeSeeds(GetParam().name, lib);
  // Every member of the library, or the small-library variants: far more than a handful.
  EXPECT_GE(seeds.size(), 10u);
  for (const Seed& s : seeds) {
    current_input = std::string("seed ") + s.name;
    GetParam().run(s.data.data(), s.data.size());
  }
  current_input.clear();
}

TEST_P(Replay, EveryFindingStaysMended) {
  const std::filesystem::path dir = std::filesystem::path(BACSIM_REGRESSIONS_DIR) / GetParam().name;
  int replayed = 0;
  if (std::filesystem::exists(dir))
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      if (!e.is_regular_file() || e.path().filename().string().front() == '.') continue;
      current_input = e.path().string();
      const std::vector<uint8_t> data = Read(e.path());
      GetParam().run(data.data(), data.size());
      ++replayed;
    }
  current_input.clear();
  if (replayed == 0) GTEST_SKIP() << "no findings committed for " << GetParam().name;
  RecordProperty("replayed", replayed);
}

// The report tool's target starts from committed text files rather than the library.
TEST(ReportReplay, SeedsExamplesAndFindingsKeepEveryInvariant) {
  int replayed = 0;
  for (const char* dir : {BACSIM_REPORT_SEEDS, BACSIM_EXAMPLES, BACSIM_REGRESSIONS_DIR "/report"}) {
    if (!std::filesystem::exists(dir)) continue;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      if (!e.is_regular_file() || e.path().filename().string().front() == '.') continue;
      current_input = e.path().string();
      const std::vector<uint8_t> data = Read(e.path());
      FuzzReport(data.data(), data.size());
      ++replayed;
    }
  }
  current_input.clear();
  // The committed seeds and the five examples at least.
  EXPECT_GE(replayed, 14);
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Replay, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bacsim::fuzz

// A test main that runs every test once for each kernel target this build compiled and
// this processor runs (the plain kernels among them), so each test of the codec and the
// palette conversion holds for every instruction set, not only the one the machine picks.
// Each round is one of gtest's repeats, its target chosen in the global set-up.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "platform/kernel_targets.h"

namespace {

class EachTarget : public ::testing::Environment {
 public:
  void SetUp() override {
    const auto& targets = bacsim::platform::KernelTargets();
    const int64_t t = targets[round_++ % targets.size()];
    bacsim::platform::UseKernelTarget(t);
    std::printf("[ kernels  ] %s\n", bacsim::platform::KernelTargetName(t).c_str());
    ASSERT_EQ(bacsim::platform::ChosenKernelTarget(), t) << "the kernels did not take the target";
  }
  void TearDown() override { bacsim::platform::UseKernelTarget(0); }

 private:
  size_t round_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests (as ctest's discovery does) names each once.
  if (!GTEST_FLAG_GET(list_tests)) {
    GTEST_FLAG_SET(repeat, int(bacsim::platform::KernelTargets().size()));
    GTEST_FLAG_SET(recreate_environments_when_repeating, true);
    ::testing::AddGlobalTestEnvironment(new EachTarget);
  }
  return RUN_ALL_TESTS();
}

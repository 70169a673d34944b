// The kernels' targets: Highway's run-time choice, named and forced for comparisons.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/kernel_targets.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>
#include <hwy/targets.h>

#include "platform/kernel_targets.h"

HWY_BEFORE_NAMESPACE();
namespace bacsim::platform {
namespace HWY_NAMESPACE {

int64_t ThisTarget() { return HWY_TARGET; }

}  // namespace HWY_NAMESPACE
}  // namespace bacsim::platform
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace bacsim::platform {

HWY_EXPORT(ThisTarget);

// More than one target compiled: the choice among them is made at run time.
constexpr bool kDispatched = (HWY_TARGETS & (HWY_TARGETS - 1)) != 0;

const std::vector<int64_t>& KernelTargets() {
  static const std::vector<int64_t> targets = [] {
    std::vector<int64_t> out;
    if constexpr (kDispatched) {
      const int64_t runs = hwy::SupportedTargets();
      // Highway's bits are ordered best first.
      for (int64_t left = HWY_TARGETS; left != 0; left &= left - 1) {
        const int64_t bit = left & -left;
        if (runs & bit) out.push_back(bit);
      }
    } else {
      out.push_back(HWY_STATIC_TARGET);
    }
    return out;
  }();
  return targets;
}

void UseKernelTarget(int64_t target) {
  if constexpr (kDispatched) hwy::SetSupportedTargetsForTest(target);
}

int64_t ChosenKernelTarget() { return HWY_DYNAMIC_DISPATCH(ThisTarget)(); }

std::string KernelTargetName(int64_t target) {
  return std::string(hwy::TargetName(target)) + (IsPlainTarget(target) ? " (plain)" : "");
}

bool IsPlainTarget(int64_t target) { return target == HWY_EMU128 || target == HWY_SCALAR; }

}  // namespace bacsim::platform
#endif

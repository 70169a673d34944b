// Which instruction set the vector kernels (the codec's and the palette conversion's) run
// on. The program leaves the choice to the processor; tests, fuzzing and the bench run the
// same input on each compiled target in turn and compare.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bacsim::platform {

// The targets this build compiled that this processor runs, widest first; the last is the
// plain one where the build has it beside vector ones.
const std::vector<int64_t>& KernelTargets();
// Makes the kernels run on target (one of KernelTargets()); 0 gives the choice back to the
// processor. Not for use while other threads run kernels.
void UseKernelTarget(int64_t target);
// The target the kernels run on now, and a target's name ("AVX2", "NEON", "EMU128": plain).
int64_t ChosenKernelTarget();
std::string KernelTargetName(int64_t target);
// Whether the target's kernels are the plain ones.
bool IsPlainTarget(int64_t target);

}  // namespace bacsim::platform

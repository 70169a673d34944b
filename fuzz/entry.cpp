// libFuzzer's entry: the build names the target function this executable fuzzes.
#include "targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return BACSIM_FUZZ_ENTRY(data, size);
}

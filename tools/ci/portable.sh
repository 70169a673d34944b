#!/usr/bin/env bash
# The portable build (no x86 intrinsics, as the browser build compiles it) under the
# sanitizers: only what that build changes is run, the picture tests and the replay of
# the fuzz seeds and findings.
#   tools/ci/portable.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${PORTABLE_BUILD_DIR:-$root/build-portable}

export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/ci/lsan.supp:print_suppressions=0}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBACSIM_SIMD=OFF \
  -DBACSIM_SANITIZE=ON >/dev/null
tests=(imaging/imaging_pcx_test imaging/imaging_library_test imaging/imaging_kit_test
  platform/platform_frame_convert_test reliability/reliability_fuzz_replay_test
  reliability/reliability_bad_files_test)
cmake --build "$build" --target "${tests[@]##*/}"
# Each where ctest would run it, in its own build folder.
for t in "${tests[@]}"; do
  (cd "$build/tests/$(dirname "$t")" && "./$(basename "$t")" --gtest_brief=1) ||
    { echo "portable build: $t failed"; exit 1; }
done
echo "portable build: ${#tests[@]} test programs passed"

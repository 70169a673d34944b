#!/usr/bin/env bash
# The picture code on 64-bit ARM: every layer but the SDL backend cross-built with Debian's
# g++-aarch64-linux-gnu (static), and the codec, kit, library, palette and fuzz-replay
# tests run under qemu-aarch64, once with the NEON kernels (checked to be the ones
# chosen) and once in the portable build (the plain kernels alone).
#   tools/ci/aarch64.sh            (needs the native build's picture library: build/S0001.LIB)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
native=${BACSIM_NATIVE_BUILD:-$root/build}
if [ ! -f "$native/S0001.LIB" ]; then
  cmake -S . -B "$native" -G Ninja >/dev/null
  cmake --build "$native" --target bacsim_pictures >/dev/null
fi
tests=(imaging_pcx_test imaging_codec_targets_test imaging_kit_test imaging_library_test
  imaging_edition_test platform_frame_convert_test reliability_fuzz_replay_test)
jobs=${BACSIM_JOBS:-8}

run_build() {  # name, expected kernel target, cmake options...
  local name=$1 expect=$2
  shift 2
  local dir=${AARCH64_BUILD_DIR:-$root/build-aarch64}-$name
  cmake -S tools/ci/aarch64 -B "$dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/tools/ci/aarch64/toolchain.cmake" \
    -DBACSIM_NATIVE_BUILD="$native" "$@" >/dev/null
  # Quiet when it builds, the compiler's own words when it does not.
  cmake --build "$dir" -j "$jobs" >"$dir/build.log" 2>&1 ||
    { tail -40 "$dir/build.log"; echo "aarch64 ($name): the build failed"; exit 1; }
  file "$dir/imaging_pcx_test" | grep -q "ARM aarch64.*statically linked" ||
    { echo "aarch64 ($name): the tests are not static ARM programs"; exit 1; }
  local passed=0 kernels=""
  for t in "${tests[@]}"; do
    local out
    out=$(cd "$dir" && qemu-aarch64 "./$t" --gtest_brief=1 2>&1) ||
      { echo "$out" | tail -30; echo "aarch64 ($name): $t failed"; exit 1; }
    # Each test main names the kernels it ran on: one target here, the one expected.
    kernels=$(echo "$out" | sed -n 's/^\[ kernels  \] //p' | sort -u | tr '\n' ' ')
    echo "$kernels" | grep -qx "$expect " ||
      { echo "$out" | head -5; echo "aarch64 ($name): $t ran on '$kernels', not $expect"; exit 1; }
    passed=$((passed + $(echo "$out" | awk '/^\[  PASSED  \]/ { n += $4 } END { print n + 0 }')))
  done
  echo "aarch64 ($name): ${#tests[@]} test programs, $passed tests passed under qemu-aarch64, kernels: $kernels"
}

run_build neon NEON
run_build portable "\(EMU128\|SCALAR\) (plain)" -DBACSIM_SIMD=OFF
echo "aarch64: built every layer (model to app) and the headless backend; not built: the SDL backend and the program (no SDL for ARM here)"

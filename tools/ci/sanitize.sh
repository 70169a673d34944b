#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in its own build
# directory and runs every test there; any report fails the run.
#   tools/ci/sanitize.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${SANITIZE_BUILD_DIR:-$root/build-sanitize}

# The picture tool draws with the system's font libraries, which keep caches until the
# process ends; their leaks are suppressed, ours are not.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/ci/lsan.supp:print_suppressions=0}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBACSIM_SANITIZE=ON >/dev/null
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, ASan and UBSan in their own build directory and
# runs each for a bounded time, several at once when there are cores for it. Fails on any
# finding; the input that found it is copied to fuzz/regressions/<target>/, where the
# ordinary test suite replays it once it is committed.
#
#   FUZZ_SECONDS=60 tools/ci/fuzz.sh          (the CI run: 60 s per target)
#   FUZZ_SECONDS=3600 tools/ci/fuzz.sh        (a long run)
#   FUZZ_TARGETS="pcx kit" tools/ci/fuzz.sh   (some targets only)
#   FUZZ_SEED=0 tools/ci/fuzz.sh              (a random seed; CI keeps seed 1, so a
#                                              shorter or slower run repeats a prefix of
#                                              the same search)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
seconds=${FUZZ_SECONDS:-60}
seed=${FUZZ_SEED:-1}
targets=${FUZZ_TARGETS:-library pcx kit report}
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${FUZZ_JOBS:-$(nproc)}

export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/ci/lsan.supp}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBACSIM_FUZZ=ON -DBACSIM_SANITIZE=ON -DBACSIM_TESTS=OFF >/dev/null
fuzzers=()
for t in $targets; do fuzzers+=("bacsim-fuzz-$t"); done
cmake --build "$build" --target bacsim-fuzz-seeds bacsim_pictures "${fuzzers[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
# The kit and library targets write their input to scratch files every execution: in
# memory that takes half the time it takes on a disk.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_one() {
  local t=$1 corpus=$build/fuzz/corpus/$1 seeds=$build/fuzz/seeds/$1
  local found=$build/fuzz/findings/$1
  rm -rf "$seeds"  # seeds of an earlier version must not stay
  mkdir -p "$corpus" "$seeds" "$found"
  local dirs=("$corpus" "$seeds")
  if [ "$t" = report ]; then
    # Text files: the committed edge shapes and the examples, not pieces of the library.
    dirs+=("$root/fuzz/corpus/report" "$root/examples")
  else
    "$build/fuzz/bacsim-fuzz-seeds" "$t" "$build/S0001.LIB" "$seeds" >/dev/null
  fi
  if compgen -G "$root/fuzz/regressions/$t/*" >/dev/null; then dirs+=("$root/fuzz/regressions/$t"); fi
  # Inputs stay the size of the seeds' kind: a library of small members, or a piece of a
  # picture (a lying header needs only its 128 bytes). Longer ones cost time in every
  # execution and find nothing the short ones do not.
  local max_len=4096
  [ "$t" = library ] && max_len=16384
  # A report file's long lines are where a slow reading shows.
  [ "$t" = report ] && max_len=65536
  # A picture decode of a lying header must still end quickly: 10 s is a hang.
  "$build/fuzz/bacsim-fuzz-$t" -max_total_time="$seconds" -seed="$seed" -timeout=10 -rss_limit_mb=2048 \
    -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$found/" "${dirs[@]}" \
    >"$build/fuzz/$t.log" 2>&1
}

mkdir -p "$build/fuzz"
pids=()
for t in $targets; do
  # No more targets at once than cores: each runs for its full time on a core of its own.
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  rm -rf "$build/fuzz/findings/$t"
  run_one "$t" &
  pids+=("$t:$!")
done

status=0
for entry in "${pids[@]}"; do
  t=${entry%%:*}
  pid=${entry#*:}
  rc=0
  wait "$pid" || rc=$?
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz/$t.log" | grep -o '[0-9]*$' || echo '?')
  cov=$(grep -o 'cov: [0-9]*' "$build/fuzz/$t.log" | tail -1 || true)
  rate=$(awk -v n="$execs" -v s="$seconds" 'BEGIN { if (n ~ /^[0-9]+$/) printf "%d", n / s; else printf "?" }')
  echo "fuzz $t: $execs executions in ${seconds}s ($rate a second), ${cov:-no coverage line}, exit $rc"
  if compgen -G "$build/fuzz/findings/$t/*" >/dev/null || [ "$rc" -ne 0 ]; then
    status=1
    mkdir -p "$root/fuzz/regressions/$t"
    for f in "$build/fuzz/findings/$t"/*; do
      [ -e "$f" ] || continue
      cp "$f" "$root/fuzz/regressions/$t/"
      echo "  finding: fuzz/regressions/$t/$(basename "$f")"
    done
    tail -n 40 "$build/fuzz/$t.log"
  fi
done
exit $status

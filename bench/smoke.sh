#!/bin/sh
# Runs every benchmark once, briefly, for CI: fails only when the bench crashes or a
# benchmark reports an error (a wrong decode, a failed save), never on a time.
# Usage: bench/smoke.sh [build directory]
set -eu
build=${1:-build}
bench="$build/bench/bacsim-bench"
if [ ! -x "$bench" ]; then
  echo "smoke: $bench was not built (Google Benchmark missing?)" >&2
  exit 1
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$bench" --benchmark_min_time=0.001 --benchmark_repetitions=1 >"$out" 2>&1 || {
  cat "$out"
  echo "smoke: bacsim-bench failed" >&2
  exit 1
}
# Google Benchmark prints ERROR OCCURRED for a benchmark that skipped with an error.
if grep -q "ERROR OCCURRED" "$out"; then
  grep "ERROR OCCURRED" "$out" >&2
  echo "smoke: a benchmark reported an error" >&2
  exit 1
fi
grep -E "^(skipped|floor):" "$out" || true
echo "smoke: every benchmark ran"

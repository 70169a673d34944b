#!/bin/sh
# The documented bench run: the table on the terminal and, whole, in results.txt beside the
# bench program (in the build folder; machine output never goes into the sources).
# Usage: bench/run_bench.sh BENCH_PROGRAM [its arguments]; exits as the bench does.
set -u
bench=$1
shift
out=$(dirname "$bench")/results.txt
rc_file=$(mktemp)
trap 'rm -f "$rc_file"' EXIT
{
  "$bench" "$@" 2>&1
  echo $? >"$rc_file"
} | tee "$out"
rc=$(cat "$rc_file")
echo "bench: the whole output is in $out"
exit "${rc:-1}"

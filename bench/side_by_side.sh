#!/usr/bin/env bash
# The decoder of two builds side by side on one core: the program's screens and the
# bench's made pictures (noise-like ones among them), each build's bacsim-decode-timing
# run in turn, ROUNDS times (each run the best of 15 rounds of 40 decodes a picture), and
# the fastest time of each picture on each side kept. Prints each picture's times and
# the ratio, then the worst.
#   bench/side_by_side.sh BEFORE_BUILD [AFTER_BUILD]     (default after: build)
#   AFTER_OPTS="--kernels SSE4"   options for the after side's timing (a kernel target)
#   BEFORE_TIMING=NAME            the before side's timing program (default bacsim-decode-timing)
#   CORE=N ROUNDS=N               the core to pin to (default the last), rounds (5)
set -euo pipefail
before=$1
after=${2:-build}
core=${CORE:-$(($(nproc) - 1))}
rounds=${ROUNDS:-5}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$after/bench/bacsim-bench" --write-made="$tmp/MADE.LIB"
for lib in "$after/S0001.LIB" "$tmp/MADE.LIB"; do
  for ((r = 0; r < rounds; ++r)); do
    taskset -c "$core" "$before/bench/${BEFORE_TIMING:-bacsim-decode-timing}" "$lib" >>"$tmp/before"
    # shellcheck disable=SC2086
    taskset -c "$core" "$after/bench/bacsim-decode-timing" ${AFTER_OPTS:-} "$lib" >>"$tmp/after"
  done
done
echo "pinned to core $core, $rounds rounds a side, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2-)"
printf "%-12s %9s %9s %7s\n" picture before_us after_us ratio
awk -v worst_file="$tmp/worst" 'FNR == 1 { side++ }
     { if (!(($2, side) in best) || $3 < best[$2, side]) best[$2, side] = $3; names[$2] = 1 }
     END {
       for (n in names) {
         r = best[n, 2] / best[n, 1]
         printf "%-12s %9.1f %9.1f %7.2f\n", n, best[n, 1], best[n, 2], r
         if (r > worst) { worst = r; at = n }
       }
       printf "worst after/before: %.2f (%s)\n", worst, at > worst_file
     }' "$tmp/before" "$tmp/after" | sort
cat "$tmp/worst"

#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds bacsim and runs every test, then a short run of every
# benchmark. Skipped tests are listed with the reason each gave.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup-debian.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
junit="$PWD/build/Testing/test-results.xml"
echo "== Tests (ctest)"
status=0
ctest --test-dir build --output-on-failure -j"$(nproc)" --output-junit "$junit" || status=$?

# Why each skipped test skipped: GoogleTest prints its reason on the line after
# "Skipped"; a script that skips prints a line with "skipped" in it.
echo "== Skipped tests and their reasons"
awk '
  /<testcase / {
    name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name); sub(/  #.*/, "", name)
    skipped = ($0 ~ /status="notrun"/); reason = ""; next_is_reason = 0
  }
  skipped && next_is_reason { reason = $0; next_is_reason = 0 }
  skipped && /: Skipped$/ { next_is_reason = 1 }
  skipped && reason == "" && /skipped[,:]/ { reason = $0 }
  skipped && /<\/testcase>/ {
    sub(/.*<system-out>/, "", reason); sub(/^[ \t]+/, "", reason)
    gsub(/&quot;/, "\"", reason); gsub(/&apos;/, "'\''", reason); gsub(/&lt;/, "<", reason)
    gsub(/&gt;/, ">", reason); gsub(/&amp;/, "\\&", reason)
    printf "  %s: %s\n", name, (reason == "" ? "(no reason given)" : reason); count++
  }
  END { if (!count) print "  none" }
' "$junit"
((status == 0)) || exit "$status"

echo "== Benchmarks: each run once, briefly, to see that it works (the times of so short a"
echo "   run are not measurements; cmake --build build --target bench gives those)"
bench/smoke.sh build

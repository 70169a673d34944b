#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the program, its picture libraries and the report
# tool its Ctrl+P runs, beside each language's copy (not the tests or the benchmarks), and
# starts it. The build shows one progress line; its whole log is
# printed only when it fails.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup-debian.sh
cmake -S . -B build -G Ninja >/dev/null
log=build/run-build.log
progress() {
  local line
  while IFS= read -r line; do
    if [[ -t 1 && "$line" =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
      printf '\rBuilding bacsim: step %s of %s ' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
    fi
  done
  [[ ! -t 1 ]] || printf '\r\033[K'
}
# The report tool beside every language's program too (build/sv, build/en), where that
# program's Ctrl+P looks for it.
if ! cmake --build build --target bacsim bacsim_pictures bacsim-report bacsim_report_copies 2>&1 |
  tee "$log" | progress; then
  cat "$log"
  echo "run.sh: the build failed (log above, also in $log)" >&2
  exit 1
fi
echo "Built build/bacsim, build/S0001.LIB and build/bacsim-report (and build/sv, build/en); starting."
exec build/bacsim

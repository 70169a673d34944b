#!/usr/bin/env bash
# Clicks a schedule cell and then a count with nothing in between (one xdotool call, as
# fast as it sends them), ten cells a round, and reads every count back from the
# result's handout (Ctrl+P, pdftotext). Every count must have landed in its cell. Prints
# how many of the pairs did not; exits 1 when any did not. Too slow for the default suite
# (some five seconds a round).
#
#   tools/ci/back_to_back_clicks.sh [BUILD_DIR] [ROUNDS]
#
# ROUNDS defaults to 36 (360 pairs). Exits 77 when Xvfb, xdotool or pdftotext are missing.
set -uo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
rounds="${2:-36}"
# shellcheck source=SCRIPTDIR/xvfb_lib.sh
source "$here/xvfb_lib.sh"

for tool in Xvfb xdotool pdftotext; do
  command -v "$tool" >/dev/null || { echo "back_to_back_clicks: skipped, no $tool"; exit 77; }
done
[[ -x "$build/bacsim" && -x "$build/bacsim-report" && -f "$build/S0001.LIB" ]] ||
  { echo "back_to_back_clicks: no $build/bacsim with its library and report tool"; exit 1; }

work="$(mktemp -d /tmp/bacsim_clicks.XXXXXX)"
xvfb_clean_up_on_exit "$work"
mkdir -p "$work/cwd" "$work/pics"

xvfb_start "" 1920x1080x24 "$work" || { echo "back_to_back_clicks: Xvfb did not come up"; exit 1; }
(cd "$work/cwd" && SDL_AUDIODRIVER=dummy XDG_PICTURES_DIR="$work/pics" exec "$build/bacsim" \
  2>"$work/stderr.txt") &
app_pid=$!
x_wait_window || { echo "back_to_back_clicks: no window"; exit 1; }
scale=$((WIDTH / 640))
# A picture pixel as screen coordinates, for one long xdotool call.
at() { echo $((X + scale * $1 + scale / 2)) $((Y + scale * $2 + scale / 2)); }

x_point 600 40 click 1; sleep 0.5    # start picture
x_point 117 144 click 1; sleep 0.5   # menu: the evening
x_point 440 324 click 1; sleep 0.8   # hub: the schedule

pairs=0 wrong=0
for round in $(seq 0 $((rounds - 1))); do
  args=() want=()
  for cell in $(seq 0 9); do
    count=$(((cell + round) % 5 + 1))
    want+=("$count")
    # The first row's cells, the counts below the grid.
    # shellcheck disable=SC2046
    args+=(mousemove $(at $((136 + 48 * cell)) 126) click 1 mousemove $(at $((136 + 48 * count)) 378) click 1)
  done
  xdotool "${args[@]}"
  sleep 0.6
  x_point 520 378 click 1; sleep 0.8   # the result
  xdotool key ctrl+p; sleep 1.2
  pdf="$(ls -t "$work/pics"/*.pdf 2>/dev/null | head -n1)"
  read -r -a got <<<"$(pdftotext -layout "$pdf" - 2>/dev/null | grep -m1 -E '^\s*[Oo]lut' |
    grep -oE '[0-9]+' | head -n10 | tr '\n' ' ')"
  rm -f "$work/pics"/*.pdf
  for cell in $(seq 0 9); do
    pairs=$((pairs + 1))
    [[ "${got[$cell]:-}" == "${want[$cell]}" ]] || wrong=$((wrong + 1))
  done
  x_point 536 449 click 1; sleep 0.6   # back to the schedule
  # The row back to zero, slowly, for the next round.
  args=()
  # shellcheck disable=SC2046
  for cell in $(seq 0 9); do
    args+=(mousemove $(at $((136 + 48 * cell)) 126) click 1 sleep 0.05 mousemove $(at 136 378) click 1 sleep 0.05)
  done
  xdotool "${args[@]}"
  sleep 0.3
done
echo "back_to_back_clicks: $wrong of $pairs counts did not land in their cell"
((wrong == 0))

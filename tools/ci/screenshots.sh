#!/usr/bin/env bash
# Photographs the running program, screen by screen, on a virtual X display: the README's
# screenshots and every other screen, each as a 640 x 480 PNG, with an evening and a
# week filled in as a user would (by mouse clicks through xdotool).
#
#   tools/ci/screenshots.sh [BUILD_DIR] [OUT_DIR] [DISPLAY_NUMBER] [LANGUAGE]
#
# OUT_DIR defaults to docs/screenshots. Without a display number the X server picks a
# free one. With a language (sv, en) the program runs beside that language's library
# (BUILD_DIR/LANGUAGE/bacsim); without one it is the Finnish program beside its library.
# Needs Xvfb, xdotool and ImageMagick.
set -euo pipefail

here="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
out="${2:-$here/docs/screenshots}"
display_number="${3:-}"
# shellcheck source=SCRIPTDIR/xvfb_lib.sh
source "$here/tools/ci/xvfb_lib.sh"
program="$build/bacsim"
[[ -z "${4:-}" ]] || program="$build/$4/bacsim"
[[ -x "$program" ]] || { echo "screenshots: no $program"; exit 1; }
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is not installed"; exit 1; }
done
mkdir -p "$out"
work="$(mktemp -d /tmp/bacsim_shots.XXXXXX)"
xvfb_pid="" app_pid=""
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

xvfb_start "$display_number" 1920x1080x24 "$work" || { echo "screenshots: Xvfb did not start"; exit 1; }
mkdir -p "$work/cwd"
(cd "$work/cwd" && SDL_AUDIODRIVER=dummy exec "$program") &
app_pid=$!
x_wait_window || { echo "screenshots: no window appeared"; exit 1; }

click() {
  x_point "$1" "$2" click 1
  sleep 0.25
}
# The pointer is parked beyond the bottom right corner, where only its tip shows.
shot() {
  xdotool mousemove $((X + WIDTH + 40)) $((Y + HEIGHT + 40))
  sleep 0.6
  x_window_shot "$out/$1.png" "$work"
  echo "screenshots: $out/$1.png"
}

# Button middles, from the screens' tables.
help=(380 449) leave=(536 449)
cell() { echo $((136 + 48 * ($2 - 1))) $((126 + 48 * ($1 - 1))); }          # schedule row, column
count() { echo $((136 + 48 * $1)) 378; }                                       # schedule count
diary_cell() { echo $((120 + 48 * ($2 - 1))) $((96 + 48 * ($1 - 1))); }       # diary kind, day
diary_count() { local n=$(($1 + 1)); echo $((467 + 48 * ((n - 2) % 4))) $((216 + 48 * ((n - 2) / 4))); }

shot start
click 320 240
shot menu
click "${help[@]}"
shot help
click "${leave[@]}"
click 140 449
shot about
click "${leave[@]}"

# The evening: two beers at 18 and 19, a glass of wine at 19, a meal at 18.30, one
# spirit at 21.
click 117 144
shot hub
click 440 192
shot height-dialog
click 332 282
click 440 324
for c in 3 4; do click $(cell 1 "$c"); click $(count 2); done
click $(cell 2 4); click $(count 1)
click $(cell 4 3); click $(count 2)
click $(cell 3 6); click $(count 1)
click $(cell 1 3)
shot schedule
click 520 378
shot result
# Five beers in every hour take the level past 4 per mille: the other scale and the
# warning.
click "${leave[@]}"
for c in $(seq 1 10); do click $(cell 1 "$c"); click $(count 5); done
click 520 378
shot result-warning
click "${leave[@]}"
click "${leave[@]}"
click "${leave[@]}"

# The week: beers on Friday and Saturday, wine on Saturday, a bottle of wine on Sunday.
click 117 312
click 440 300
click $(diary_cell 2 5); click $(diary_count 3)
click $(diary_cell 2 6); click $(diary_count 4)
click $(diary_cell 4 6); click $(diary_count 2)
click $(diary_cell 5 7); click $(diary_count 1)
click $(diary_cell 1 1)
shot diary
click 587 420
shot week-hub
click 464 372
shot weekresult
# Three bottles of spirits on Sunday as well: the very high level.
click "${leave[@]}"
click 440 300
click $(diary_cell 8 7); click $(diary_count 3)
click 587 420
click 464 372
shot weekresult-very-high
click "${leave[@]}"
click "${leave[@]}"
click "${leave[@]}"
shot quit
click 428 425
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then echo "screenshots: the program did not end"; exit 1; fi
wait "$app_pid" || { echo "screenshots: the program ended with $?"; app_pid=""; exit 1; }
app_pid=""

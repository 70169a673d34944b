#!/usr/bin/env bash
# The README's lesson in five steps, photographed from real runs: the evening entered
# (the schedule), kept with Ctrl+S (the notice in the window), the same evening for other
# bodies (bacsim-report --as, its first page), a class's summary (bacsim-report --class,
# its first page) and the result projected in full screen with F2's key times. Screens
# come from the program's window on a virtual X display with a small window manager
# (Openbox, for the full screen), pages from pdftoppm; every one a small palette PNG.
#
#   tools/ci/lesson_screenshots.sh [BUILD_DIR] [OUT_DIR]
#
# OUT_DIR defaults to docs/screenshots/lesson. The X server picks a free display. Needs
# Xvfb, openbox, xdotool, xprop, ImageMagick and pdftoppm.
set -euo pipefail

here="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
out="${2:-$here/docs/screenshots/lesson}"
# shellcheck source=SCRIPTDIR/xvfb_lib.sh
source "$here/tools/ci/xvfb_lib.sh"
for tool in Xvfb openbox xdotool xprop import convert pdftoppm; do
  command -v "$tool" >/dev/null || { echo "lesson_screenshots: $tool is not installed"; exit 1; }
done
mkdir -p "$out"
work="$(mktemp -d /tmp/bacsim_lesson.XXXXXX)"
xvfb_pid="" app_pid="" wm_pid=""
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null
  [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A picture as a 16-colour palette PNG, at most width pixels wide.
small() {
  convert "$1" -resize "${3}x>" -colors 16 -strip "PNG8:$2"
  echo "lesson_screenshots: $2"
}

xvfb_start "" 1920x1080x24 "$work" || { echo "lesson_screenshots: Xvfb did not start"; exit 1; }
mkdir -p "$work/home" "$work/cwd" "$work/docs" "$work/pics"
HOME="$work/home" openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
(cd "$work/cwd" && HOME="$work/home" XDG_DOCUMENTS_DIR="$work/docs" XDG_PICTURES_DIR="$work/pics" \
  SDL_AUDIODRIVER=dummy exec "$build/bacsim") &
app_pid=$!
x_wait_window || { echo "lesson_screenshots: no window appeared"; exit 1; }

click() {
  x_point "$1" "$2" click 1
  sleep 0.3
}
park() {
  xdotool mousemove $((X + WIDTH + 40)) $((Y + HEIGHT + 40))
  sleep 0.6
}
cell() { echo $((136 + 48 * ($2 - 1))) $((126 + 48 * ($1 - 1))); }  # schedule row, column
count() { echo $((136 + 48 * $1)) 378; }

# 1. Enter: a woman of 165 cm and 60 kg; two beers at 18, a wine at 19, two beers at 20 and
# a strong drink at 21.
click 320 240
click 117 144
click 440 132                    # the sex: a woman
for field in "192 165" "252 60"; do
  read -r y value <<<"$field"
  click 440 "$y"; sleep 0.4
  xdotool type --delay 120 "$value"; sleep 0.3
  xdotool key Return; sleep 0.5
done
click 440 324
click $(cell 1 3); click $(count 2)
click $(cell 2 4); click $(count 1)
click $(cell 1 5); click $(count 2)
click $(cell 3 6); click $(count 1)
park
x_window_shot "$work/enter.png" "$work"
small "$work/enter.png" "$out/1-enter.png" 640

# 2. Save: the result, and Ctrl+S with its notice.
click 520 378
xdotool key ctrl+s
park
x_window_shot "$work/save.png" "$work"
small "$work/save.png" "$out/2-save.png" 640
saved="$(ls "$work/docs"/*.bacsim | head -n1)"
[[ -n "$saved" ]] || { echo "lesson_screenshots: Ctrl+S kept nothing"; exit 1; }

# 5. The wall: full screen and F2 (shot now, while the program runs).
xdotool key alt+Return; sleep 1
xdotool key F2; sleep 0.6
import -window root "$work/wall.png"
small "$work/wall.png" "$out/5-wall.png" 960
xdotool key Escape; sleep 0.3
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true
app_pid=""

# 3. Compare: the kept evening for other bodies.
"$build/bacsim-report" --pdf "$work/compare.pdf" --as mies 180 75 --as mies 190 95 \
  --as nainen 155 50 "$saved"
pdftoppm -png -r 60 -f 1 -l 1 "$work/compare.pdf" "$work/compare"
small "$work/compare-1.png" "$out/3-compare.png" 500

# 4. A class: the kept evening among the examples, one file a pupil.
mkdir -p "$work/class"
cp "$saved" "$work/class/oppilas1.bacsim"
n=2
for f in nelja-olutta nelja-olutta-ateria nelja-olutta-nainen viikonloppu kohtuullinen-viikko; do
  cp "$here/examples/$f.txt" "$work/class/oppilas$n.txt"
  n=$((n + 1))
done
"$build/bacsim-report" --class "$work/class" --pdf "$work/class.pdf"
pdftoppm -png -r 60 -f 1 -l 1 "$work/class.pdf" "$work/class"
small "$work/class-1.png" "$out/4-class.png" 500

#!/usr/bin/env bash
# Photographs the running program in one language on a virtual X display, the way the
# README shows it: the main menu, an evening's drinks and its curve, a week's diary and
# its risk level. The program runs from BUILD/LANG/, beside that language's library.
#
#   tools/screenshots.sh BUILD_DIR LANG OUT_DIR [DISPLAY_NUMBER]
#
# Writes OUT_DIR/{menu,schedule,result,diary,weekresult}.png at 640 x 480.
set -euo pipefail

build="$(cd "$1" && pwd)"
lang="$2"
out="$3"
display_number="${4:-}"
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is not installed" >&2; exit 77; }
done
program="$build/$lang/bacsim"
[[ -x "$program" && -f "$build/$lang/S0001.LIB" ]] || { echo "screenshots: no $program" >&2; exit 1; }
mkdir -p "$out"

work="$(mktemp -d /tmp/bacsim_shots.XXXXXX)"
xvfb_pid=""
app_pid=""
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

if [[ -n "$display_number" ]]; then
  Xvfb ":$display_number" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
else
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
fi
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -z "$display_number" && -s "$work/display" ]] && display_number="$(head -n1 "$work/display")"
  [[ -n "$display_number" && -e "/tmp/.X11-unix/X$display_number" ]] && break
  sleep 0.1
done
export DISPLAY=":$display_number"

start() {
  mkdir -p "$work/cwd"
  (cd "$work/cwd" && SDL_AUDIODRIVER=dummy exec "$program" 2>>"$work/console.txt") &
  app_pid=$!
  wid=""
  for _ in $(seq 100); do
    wid="$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n1)" || true
    [[ -n "$wid" ]] && break
    sleep 0.1
  done
  [[ -n "$wid" ]] || { echo "screenshots: no window ($(cat "$work/console.txt"))" >&2; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  scale=$((WIDTH / 640))
  sleep 0.5
}
stop() {
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}
# Picture coordinates, as the program's button tables give them.
click() {
  xdotool mousemove $((X + scale * $1 + scale / 2)) $((Y + scale * $2 + scale / 2))
  xdotool click 1
  sleep 0.35
}
shot() {
  # The pointer is moved off the picture first, so it does not stand in the photograph.
  xdotool mousemove $((X + WIDTH + 20)) $((Y + HEIGHT + 20))
  sleep 0.6
  import -window root "$work/root.png"
  convert "$work/root.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage -sample 640x480\! "$out/$1.png"
  echo "screenshots: $out/$1.png"
}

# The evening: two beers at 18 and 19, a glass of wine at 20, a meal at 17.
start
click 600 40
shot menu
click 117 144      # the evening
click 440 324      # its drinks
click 232 126; click 232 378
click 280 126; click 232 378
click 328 174; click 184 378
click 184 270; click 184 378
shot schedule
click 520 378      # the result
shot result
stop

# The week: four half-litre beers on Friday, three glasses of wine on Saturday.
start
click 600 40
click 117 312      # the week
click 440 300      # its diary
click 312 144; click 611 216
click 360 240; click 563 216
shot diary
click 587 420      # done
click 464 372      # the result
shot weekresult
stop

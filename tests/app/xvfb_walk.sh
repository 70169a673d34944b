#!/usr/bin/env bash
# Walks the real program in its SDL window on a virtual X display, as a user would:
# start picture -> menu -> about -> help (left by each of its buttons) -> about -> menu
# -> quit screen -> quit, with Esc and the right button tried on the way. After every
# step the window is photographed and compared with the library pictures; the walk
# fails when the window shows another picture than the one expected, or when the
# program does not end with exit code 0 and without temporary files.
#
#   tests/app/xvfb_walk.sh [BUILD_DIR] [DISPLAY_NUMBER]
#
# Without a display number the X server picks a free one, so walks run side by side.
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick are missing. The screenshots stay
# in $BACSIM_WALK_KEEP when that is set, to be looked at.
set -uo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
display_number="${2:-}"
# shellcheck source=SCRIPTDIR/../../tools/ci/xvfb_lib.sh
source "$here/../../tools/ci/xvfb_lib.sh"

for tool in Xvfb xdotool import convert compare; do
  if ! command -v "$tool" >/dev/null; then
    echo "xvfb_walk: skipped, $tool is not installed"
    exit 77
  fi
done
[[ -x "$build/bacsim" && -f "$build/S0001.LIB" ]] || { echo "xvfb_walk: no $build/bacsim with its S0001.LIB"; exit 1; }

work="$(mktemp -d /tmp/bacsim_walk.XXXXXX)"
shots="${BACSIM_WALK_KEEP:-$work/shots}"
mkdir -p "$shots" "$work/cwd" "$work/ref" "$work/pcx" "$work/pics"
xvfb_pid=""
app_pid=""
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work/cwd" "$work/ref" "$work/pcx"
  [[ -z "${BACSIM_WALK_KEEP:-}" ]] && rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "xvfb_walk: FAIL: $*"
  exit 1
}

# The reference pictures, as the library holds them.
"$build/tools/libtool/bacsim-lib" extract "$build/S0001.LIB" "$work/pcx" >/dev/null ||
  fail "cannot extract the library"
pictures=(SPELI LOPETUS PMS OHJES ABOUTS)
for p in "${pictures[@]}"; do convert "$work/pcx/$p.PCX" "$work/ref/$p.png" || fail "cannot convert $p"; done

if ! xvfb_start "$display_number" 1920x1080x24 "$work"; then
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start (display ${display_number:-?} taken?)"
  fail "Xvfb did not come up"
fi
display="$DISPLAY"

# From a scratch directory: the program writes its temporary screens where it runs.
(cd "$work/cwd" && SDL_AUDIODRIVER=dummy XDG_PICTURES_DIR="$work/pics" exec "$build/bacsim" \
  2>"$work/console.txt") &
app_pid=$!

if ! x_wait_window; then
  kill -0 "$app_pid" 2>/dev/null && state="still running" || state="ended"
  fail "no window appeared on $display (program $state; it wrote: $(cat "$work/console.txt"))"
fi
echo "xvfb_walk: window $wid at $X,$Y, ${WIDTH}x$HEIGHT on $display"
scale=$((WIDTH / 640))
((scale >= 1)) || fail "window narrower than the screen"

click() { x_point "$1" "$2"; xdotool click 1; }
right_click() { x_point "$1" "$2"; xdotool click 3; }
key() { xdotool key "$1"; }

step=0
# Photographs the window, brings it back to 640 x 480 and checks that of the five
# pictures the expected one is the closest, and close enough: the pointer and a
# palette rounding may differ, a whole other screen does not. The first photograph is
# taken 0.6 s after the step; on a loaded machine the program may not have drawn by
# then, so another is taken until the expected picture shows or ten seconds pass.
expect() {
  local want="$1" what="$2" best best_n n shot end=$((SECONDS + 10))
  step=$((step + 1))
  shot="$shots/$(printf %02d "$step")-$want.png"
  sleep 0.6
  while :; do
    x_window_shot "$shot" "$work" || fail "screenshot failed"
    best="" best_n=999999999
    for p in "${pictures[@]}"; do
      n="$(compare -metric AE -fuzz 8% "$shot" "$work/ref/$p.png" null: 2>&1 | cut -d' ' -f1)"
      n="${n%%.*}"
      if ((n < best_n)); then best_n=$n; best=$p; fi
    done
    [[ "$best" == "$want" ]] && ((best_n < 600)) && break
    ((SECONDS < end)) || break
    sleep 0.2
  done
  echo "xvfb_walk: step $step ($what): shows $best, $best_n pixels off"
  [[ "$best" == "$want" ]] || fail "step $step ($what): expected $want, the window shows $best"
  ((best_n < 600)) || fail "step $step ($what): $want differs in $best_n pixels"
}

# Button middles, from the screens' tables.
menu_help=(380 449) menu_leave=(536 449) menu_about=(140 449)
about_help=(380 449) about_leave=(536 449)
help_leave=(536 449) help_leave_upper=(392 293)
quit_menu=(248 425) quit_quit=(428 425)

expect SPELI "start picture"
click 600 40
expect PMS "any click on the start picture opens the menu"
key Escape
right_click "${menu_leave[@]}"
expect PMS "Esc and the right button on the menu change nothing"
click "${menu_about[@]}"
expect ABOUTS "about from the menu"
click "${about_help[@]}"
expect OHJES "help from about"
key Escape
right_click "${help_leave[@]}"
expect OHJES "Esc and the right button on help change nothing"
click "${help_leave[@]}"
expect ABOUTS "help left by its lower button returns to about"
click "${about_help[@]}"
expect OHJES "help from about again"
click "${help_leave_upper[@]}"
expect ABOUTS "help left by its upper button returns to about"
right_click "${about_leave[@]}"
expect ABOUTS "the right button on about changes nothing"
click "${about_leave[@]}"
expect PMS "leaving about returns to the menu"
# F12 saves the screen into the pictures folder and says so in the title; Tab puts the
# pointer on the first button in reading order, the evening's picture.
key F12
for _ in $(seq 100); do ls "$work/pics"/bacsim-*.png >/dev/null 2>&1 && break; sleep 0.1; done
ls "$work/pics"/bacsim-*.png >/dev/null 2>&1 || fail "F12 saved no picture"
if command -v xprop >/dev/null; then
  for _ in $(seq 50); do
    title="$(xprop -id "$wid" _NET_WM_NAME)"
    [[ "$title" == *"kuva tallennettu: $work/pics/bacsim-"*".png"* ]] && break
    sleep 0.1
  done
  [[ "$title" == *"kuva tallennettu: $work/pics/bacsim-"*".png"* ]] || fail "F12: the title says $title"
fi
expect PMS "F12 leaves the menu as it was"
key Tab
tab_at="x:$((X + scale * 117 + scale / 2)) y:$((Y + scale * 144 + scale / 2)) "
for _ in $(seq 50); do
  at="$(xdotool getmouselocation)"
  [[ "$at" == "$tab_at"* ]] && break
  sleep 0.1
done
[[ "$at" == "$tab_at"* ]] || fail "Tab on the menu: the pointer is at $at"
click "${menu_help[@]}"
expect OHJES "help from the menu"
x_point "${help_leave[@]}"
key Return
expect PMS "Enter on help's leave button returns to the menu"
click "${menu_leave[@]}"
expect LOPETUS "leaving the menu shows the quit screen"
key Escape
expect LOPETUS "Esc on the quit screen changes nothing"
click "${quit_menu[@]}"
expect PMS "the quit screen's first button opens the menu again"
click "${menu_leave[@]}"
expect LOPETUS "leaving the menu again shows the quit screen, not the start picture"
click "${quit_quit[@]}"

rc=""
for _ in $(seq 50); do
  if ! kill -0 "$app_pid" 2>/dev/null; then
    wait "$app_pid"
    rc=$?
    break
  fi
  sleep 0.1
done
[[ -n "$rc" ]] || fail "the program did not end on the quit button"
app_pid=""
[[ "$rc" == 0 ]] || fail "exit code $rc"
leftover="$(ls "$work/cwd")"
[[ -z "$leftover" ]] || fail "left behind: $leftover"
[[ "$(cat "$work/console.txt")" == "" ]] || fail "unexpected console text: $(cat "$work/console.txt")"
echo "xvfb_walk: PASS (exit code 0, $step screens checked${BACSIM_WALK_KEEP:+, shots in $shots})"

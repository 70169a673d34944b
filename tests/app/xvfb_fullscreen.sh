#!/usr/bin/env bash
# The program in full screen, as on a classroom's projector: a virtual X display with a
# small window manager (Openbox, which does what _NET_WM_STATE_FULLSCREEN asks; a bare
# X server resizes no window), Alt+Enter turns the window into the whole screen, F2 on
# the evening's result shows the key times over the graph and the next key takes them
# away with the picture as it was, and Ctrl+S's notice shows in the black bar below the
# picture while the title says the same.
#
#   tests/app/xvfb_fullscreen.sh [BUILD_DIR] [SHOTS_DIR]
#
# The X server picks a free display. SHOTS_DIR, when given, keeps the screenshots
# (the whole screen: before F2, with the box, after, with the notice). Exits 77
# (skipped) when Xvfb, openbox, xdotool, xprop or ImageMagick are missing.
set -uo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
shots="${2:-}"
# shellcheck source=SCRIPTDIR/../../tools/ci/xvfb_lib.sh
source "$here/../../tools/ci/xvfb_lib.sh"

for tool in Xvfb openbox xdotool xprop import convert compare; do
  if ! command -v "$tool" >/dev/null; then
    echo "xvfb_fullscreen: skipped, $tool is not installed"
    exit 77
  fi
done

work="$(mktemp -d /tmp/bacsim_fullscreen.XXXXXX)"
xvfb_clean_up_on_exit "$work"
wm_pid=""
trap '[[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null
      [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null
      [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
      wait 2>/dev/null
      rm -rf "$work"' EXIT

fail() {
  echo "xvfb_fullscreen: FAIL: $*"
  exit 1
}

# A 16:9 screen: the picture goes in at twice its size, 1280 x 960, with bars all round.
screen_w=1920 screen_h=1080
xvfb_start "" ${screen_w}x${screen_h}x24 "$work" || fail "Xvfb did not come up"
# The window manager's settings and session files stay in the scratch folder.
mkdir -p "$work/home"
HOME="$work/home" openbox --sm-disable >"$work/openbox.txt" 2>&1 &
wm_pid=$!
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
xprop -root _NET_SUPPORTED | grep -q _NET_WM_STATE_FULLSCREEN ||
  fail "the window manager offers no full screen"

mkdir -p "$work/cwd" "$work/docs" "$work/pics"
(cd "$work/cwd" && HOME="$work/home" XDG_PICTURES_DIR="$work/pics" XDG_DOCUMENTS_DIR="$work/docs" \
  exec "$build/bacsim") >"$work/out.txt" 2>&1 &
app_pid=$!
x_wait_window || fail "no window"

title() {
  xprop -id "$wid" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}

# Start picture, main menu -> the evening's hub -> schedule: two beers at 18 and two at 19
# -> result, in the window.
x_point 600 20 click 1; sleep 0.4
x_point 117 144 click 1; sleep 0.5
x_point 440 324 click 1; sleep 0.5
for column in 232 280; do
  x_point "$column" 126 click 1; sleep 0.2
  x_point 232 378 click 1; sleep 0.2
done
x_point 520 378 click 1; sleep 0.6

# Full screen: the window is the whole screen and says so to the window manager.
xdotool key alt+Return
for _ in $(seq 50); do
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  [[ "$WIDTH" == "$screen_w" && "$HEIGHT" == "$screen_h" ]] && break
  sleep 0.1
done
[[ "$WIDTH" == "$screen_w" && "$HEIGHT" == "$screen_h" ]] ||
  fail "after Alt+Enter the window is ${WIDTH}x$HEIGHT, not the screen's ${screen_w}x$screen_h"
xprop -id "$wid" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN ||
  fail "the window is not in the full-screen state"
sleep 0.5

# The picture's place on the screen: whole steps, centred.
scale=$(( screen_w / 640 < screen_h / 480 ? screen_w / 640 : screen_h / 480 ))
px=$(( (screen_w - 640 * scale) / 2 )) py=$(( (screen_h - 480 * scale) / 2 ))
shot() {
  import -window root "$work/$1.png" || fail "no screenshot $1"
  [[ -n "$shots" ]] && cp "$work/$1.png" "$shots/$1.png"
  # The picture alone, back at 640 x 480.
  convert "$work/$1.png" -crop "$((640 * scale))x$((480 * scale))+$px+$py" +repage \
    -sample 640x480\! "$work/$1-picture.png"
}
# Pixels that differ between two of the pictures, inside a rectangle of the picture.
differ() {
  compare -metric AE -extract "$3" "$work/$1-picture.png" "$work/$2-picture.png" null: 2>&1 |
    sed 's/ .*//'
}
# A pixel of the picture as ImageMagick names its colour.
colour_at() {
  convert "$work/$1-picture.png" -format "%[pixel:p{$2,$3}]" info:
}

[[ -n "$shots" ]] && mkdir -p "$shots"
shot before
xdotool key F2
sleep 0.5
shot box
changed="$(differ before box 640x480+0+0)"
[[ "$changed" -gt 0 ]] || fail "F2 changed nothing on the screen"
# Every change lies inside the graph, clear of its frame lines.
outside_left="$(differ before box 33x480+0+0)"
outside_top="$(differ before box 640x85+0+0)"
outside_right="$(differ before box 32x480+608+0)"
outside_bottom="$(differ before box 640x204+0+276)"
[[ "$outside_left$outside_top$outside_right$outside_bottom" == "0000" ]] ||
  fail "F2 drew outside the graph ($outside_left $outside_top $outside_right $outside_bottom)"
# The box's grey frame stands at the graph's top right, where this evening leaves room.
[[ "$(colour_at box 604 100)" != "$(colour_at before 604 100)" ]] ||
  fail "no box at the graph's top right"
xdotool key Right
sleep 0.4
shot after
[[ "$(differ before after 640x480+0+0)" == "0" ]] ||
  fail "the screen after the next key is not the one before F2"

# Ctrl+S: the notice in the bar below the picture, which a full screen shows.
xdotool key ctrl+s
sleep 0.5
shot notice
ls "$work/docs"/*.bacsim >/dev/null 2>&1 || fail "Ctrl+S kept no evening"
[[ "$(title)" == *"ilta tallennettu: $work/docs/"* ]] || fail "the title is \"$(title)\""
bar_top=$(( py + 480 * scale ))
# The strip: white letters in the bar, which was black before.
white="$(convert "$work/notice.png" -crop "${screen_w}x$((screen_h - bar_top))+0+$bar_top" +repage \
  -fill black +opaque white -format '%[fx:int(mean*w*h+0.5)]' info:)"
[[ "$white" -gt 100 ]] || fail "no notice in the bar below the picture ($white white pixels)"
bar_before="$(convert "$work/before.png" -crop "${screen_w}x$((screen_h - bar_top))+0+$bar_top" +repage \
  -format '%[fx:int(maxima*255)]' info:)"
[[ "$bar_before" == "0" ]] || fail "the bar below the picture was not black before"
# The picture itself is untouched by the notice.
[[ "$(differ before notice 640x480+0+0)" == "0" ]] || fail "the notice changed the picture"

echo "xvfb_fullscreen: full screen ${screen_w}x$screen_h, F2's box and back, Ctrl+S's notice in the bar: PASS"

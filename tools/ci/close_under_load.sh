#!/usr/bin/env bash
# Closes the real window at a random moment of a weekly walk, as a user's close button
# does (WM_DELETE_WINDOW), while busy loops load the machine; RUNS walks in a row. Every
# run must end with exit code 0, say nothing but the start's empty line on standard
# error and leave no temporary file. Prints one line per run that did otherwise and a
# count of each outcome; exits 1 when any run failed. Too slow for the default suite
# (some five seconds a walk).
#
#   tools/ci/close_under_load.sh [BUILD_DIR] [RUNS] [LOAD]
#
# LOAD busy loops (default 4) run meanwhile. Exits 77 when Xvfb, xdotool or a C compiler
# with Xlib are missing.
set -uo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
runs="${2:-100}"
load="${3:-4}"
# shellcheck source=SCRIPTDIR/xvfb_lib.sh
source "$here/xvfb_lib.sh"

for tool in Xvfb xdotool cc; do
  command -v "$tool" >/dev/null || { echo "close_under_load: skipped, no $tool"; exit 77; }
done
[[ -x "$build/bacsim" && -f "$build/S0001.LIB" ]] || { echo "close_under_load: no $build/bacsim"; exit 1; }

work="$(mktemp -d /tmp/bacsim_close.XXXXXX)"
xvfb_pid=""
app_pid=""
load_pids=()
cleanup() {
  [[ -n "$app_pid" ]] && kill -9 "$app_pid" 2>/dev/null
  for p in "${load_pids[@]}"; do kill "$p" 2>/dev/null; done
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The close button's message, as a window manager sends it.
cat >"$work/wmclose.c" <<'EOF'
#include <X11/Xlib.h>
#include <stdlib.h>
int main(int argc, char **argv) {
  if (argc != 2) return 2;
  Display *d = XOpenDisplay(NULL);
  if (!d) return 2;
  XEvent ev = {0};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = (Window)strtoul(argv[1], NULL, 0);
  ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = XInternAtom(d, "WM_DELETE_WINDOW", False);
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, ev.xclient.window, False, NoEventMask, &ev);
  XFlush(d);
  XCloseDisplay(d);
  return 0;
}
EOF
cc -O1 -o "$work/wmclose" "$work/wmclose.c" -lX11 2>"$work/cc.log" ||
  { echo "close_under_load: skipped, cannot build the close helper: $(cat "$work/cc.log")"; exit 77; }

xvfb_start "" 1920x1080x24 "$work" || { echo "close_under_load: Xvfb did not come up"; exit 1; }

for _ in $(seq "$load"); do
  (while :; do :; done) &
  load_pids+=($!)
done

# The walk: the week from the menu, a few diary cells and counts, the result, and back
# out through the quit screen. Picture pixel centres of the buttons.
walk() {
  x_point 600 40 click 1; sleep 0.3
  x_point 117 312 click 1; sleep 0.3          # menu: the week
  x_point 440 300 click 1; sleep 0.3          # week hub: the diary
  for k in 0 3 5; do
    x_point $((120 + 48 * k)) $((96 + 48 * k)) click 1   # a cell
    x_point $((467 + 48 * (k % 4))) 216 click 1          # a count
    sleep 0.1
  done
  x_point 611 360 click 1; sleep 0.3          # diary: done
  x_point 464 372 click 1; sleep 0.5          # week hub: the result
  x_point 536 449 click 1; sleep 0.3          # result: back
  x_point 536 449 click 1; sleep 0.3          # week hub: back
  x_point 536 449 click 1; sleep 0.3          # menu: leave
  x_point 428 425 click 1                     # quit screen: quit
}

declare -A outcomes=()
failed=0
for run in $(seq "$runs"); do
  rm -rf "$work/cwd" && mkdir -p "$work/cwd" "$work/pics"
  (cd "$work/cwd" && SDL_AUDIODRIVER=dummy XDG_PICTURES_DIR="$work/pics" exec "$build/bacsim" \
    2>"$work/stderr.txt") &
  app_pid=$!
  if ! x_wait_window; then
    outcome="no window"
  else
    close_after="$(awk -v s="$RANDOM" 'BEGIN { srand(s); printf "%.2f", rand() * 4.5 }')"
    walk >/dev/null 2>&1 &
    walker=$!
    sleep "$close_after"
    "$work/wmclose" "$wid" 2>/dev/null
    for _ in $(seq 200); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
    kill "$walker" 2>/dev/null
    wait "$walker" 2>/dev/null
    outcome=""
  fi
  if kill -0 "$app_pid" 2>/dev/null; then
    kill -9 "$app_pid"
    wait "$app_pid" 2>/dev/null
    outcome="${outcome:-still running 10 s after the close}"
  else
    wait "$app_pid"
    code=$?
    outcome="${outcome:-exit $code}"
  fi
  app_pid=""
  said="$(od -An -c "$work/stderr.txt" | tr -s ' ' | sed 's/^ //')"
  left="$(ls -A "$work/cwd")"
  if [[ "$outcome" != "exit 0" || "$said" != '\n' || -n "$left" ]]; then
    failed=$((failed + 1))
    echo "close_under_load: run $run (closed after ${close_after:-?} s): $outcome, stderr [$said], left [$left]"
  fi
  outcomes["$outcome"]=$((${outcomes["$outcome"]:-0} + 1))
done

for o in "${!outcomes[@]}"; do echo "close_under_load: ${outcomes[$o]} x $o"; done
echo "close_under_load: $failed of $runs runs failed"
((failed == 0))

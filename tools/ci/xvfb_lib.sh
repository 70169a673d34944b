# The virtual X display and the program's window, for the scripts that drive the real
# window (tests/app/xvfb_walk.sh, tools/ci/screenshots.sh, tools/ci/desktop_check.sh).
# Sourced, not run: each script keeps its own messages and its own cleanup, which kills
# $xvfb_pid. Safe under set -e; the functions say failure by their status.

# xvfb_start NUMBER SIZE WORK: Xvfb on :NUMBER, or with NUMBER empty on a free display the
# server picks (it tells which through WORK/display), waited for up to ten seconds. Sets
# xvfb_pid and display_number and exports DISPLAY. False when the server ended (the
# display taken, say) or its socket never came; xvfb_pid tells which.
# xvfb_clean_up_on_exit WORK: when the script ends, the program it started ($app_pid) and
# the server ($xvfb_pid) are stopped and WORK is removed, however the script ends.
xvfb_clean_up_on_exit() {
  xvfb_work=$1
  xvfb_pid=""
  app_pid=""
  trap '[[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null
        [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
        wait 2>/dev/null
        rm -rf "$xvfb_work"' EXIT
}

xvfb_start() {
  local size="$2" work="$3" _
  display_number="$1"
  if [[ -n "$display_number" ]]; then
    Xvfb ":$display_number" -screen 0 "$size" -nolisten tcp >/dev/null 2>&1 &
  else
    Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  fi
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -z "$display_number" && -s "$work/display" ]] && display_number="$(head -n1 "$work/display")"
    [[ -n "$display_number" && -e "/tmp/.X11-unix/X$display_number" ]] && break
    sleep 0.1
  done
  export DISPLAY=":$display_number"
  kill -0 "$xvfb_pid" 2>/dev/null && [[ -e "/tmp/.X11-unix/X$display_number" ]]
}

# Waits up to ten seconds for the program's window; sets wid and, from its geometry, X, Y,
# WIDTH and HEIGHT. False when no window came. The window is found by its class: its name
# is each edition's own, and xdotool cannot read one beyond ASCII ("Promilleräknaren").
x_wait_window() {
  local _
  wid=""
  for _ in $(seq 100); do
    wid="$(xdotool search --onlyvisible --class '^bacsim$' 2>/dev/null | head -n1)" || true
    [[ -n "$wid" ]] && break
    sleep 0.1
  done
  [[ -n "$wid" ]] || return 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
}

# x_point PX PY [XDOTOOL-COMMAND...]: the pointer to the picture pixel px, py, the middle
# of its scale x scale square in the window; what follows goes to the same xdotool call.
x_point() {
  local scale=$((WIDTH / 640))
  xdotool mousemove $((X + scale * $1 + scale / 2)) $((Y + scale * $2 + scale / 2)) "${@:3}"
}

# x_window_shot OUT WORK: the window photographed and brought back to the picture's
# 640 x 480, as the PNG OUT (the whole screen passes through WORK/root.png).
x_window_shot() {
  import -window root "$2/root.png" &&
    convert "$2/root.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage -sample 640x480\! "$1"
}

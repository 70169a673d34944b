#!/bin/bash
# Whole-program figures of the SDL program under Xvfb: start-up to the first presented
# frame, each click to the presented frame of the next screen (less the press pause the
# button holds), the CPU used and the wake-ups while a screen waits for 10 seconds, the
# peak resident memory over a walk through every screen, and then, in a second run on a
# display big enough for scale 2, the CPU while the pointer circles for 10 seconds.
#
# Needs Xvfb and xdotool; the bench's build of the program, bacsim-traced, writes the
# presented frames to the file named by BACSIM_TRACE_PRESENT (the program users run has no
# such hook). Usage: bench/whole_program.sh [build directory]
# The X server picks a free display itself, so parallel runs never collide.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
program="$build/bacsim-traced"
[ -x "$program" ] || { echo "whole_program: $program is not built" >&2; exit 1; }
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null || { echo "whole_program: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
trace="$work/trace"
# Xvfb on a display of its own choosing, which it writes to the file on fd 3.
start_x() {
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "whole_program: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -1 "$work/display")"
  : >"$work/display"
  for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
}
xvfb=""
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
start_x 1024x768x24

now() { date +%s%N; }
# The time of the last presented frame in the trace after a moment, and their count.
last_present_after() { awk -v t="$1" '$1 == "present" && $2 > t { last = $2 } END { print (last == "" ? 0 : last) }' "$trace"; }
first_present() { awk '$1 == "present" { print $2; exit }' "$trace"; }

cd "$work"  # the program's temporary screens go here
started=$(now)
BACSIM_TRACE_PRESENT="$trace" "$program" >"$work/stderr" 2>&1 &
app=$!
for _ in $(seq 100); do [ -s "$trace" ] && break; sleep 0.05; done
if [ ! -s "$trace" ]; then
  echo "whole_program: no frame traced; the program lacks the BACSIM_TRACE_PRESENT hook" >&2
  exit 1
fi
first=$(first_present)
echo "start-up to first presented frame: $(( (first - started) / 1000000 )) ms"
sleep 1
window=$(xdotool search --sync --onlyvisible --pid "$app" | head -1)

# Picture point to window point: the picture at the largest whole multiple that fits,
# centred, as the backend draws it.
read -r ww wh < <(xdotool getwindowgeometry --shell "$window" | awk -F= '/WIDTH/{w=$2}/HEIGHT/{h=$2}END{print w, h}')
scale=$(( ww / 640 < wh / 480 ? ww / 640 : wh / 480 )); [ "$scale" -ge 1 ] || scale=1
ox=$(( (ww - 640 * scale) / 2 )); oy=$(( (wh - 480 * scale) / 2 ))

worst=0
# click NAME X Y PAUSE_MS: the button's centre in picture pixels and the press pause its
# style holds before the program acts (bevel 200 ms, the others 100 ms).
click() {
  local name=$1 x=$2 y=$3 pause=$4
  xdotool mousemove --window "$window" $((ox + x * scale)) $((oy + y * scale))
  sleep 0.3
  local t=$(now)
  xdotool click --window "$window" 1
  sleep 1.5
  local shown=$(last_present_after "$t")
  if [ "$shown" -eq 0 ]; then
    echo "  $name: no frame presented"
    return
  fi
  # The press pause is held while the button looks pressed; whether it falls between
  # the click and the next screen depends on the style, so the raw time is reported and
  # judged (an upper bound on the work), with the button's pause beside it.
  local ms=$(( (shown - t) / 1000000 ))
  echo "  $name: $ms ms from the click to the last presented frame (button pause ${pause} ms)"
  [ "$ms" -gt "$worst" ] && worst=$ms
  return 0
}

echo "click to the next screen's presented frame:"
click "start picture -> main menu" 320 240 100

# The main menu waits: CPU and wake-ups over 10 s. A wake-up is a context switch of any
# of the program's threads: each sleep that ends is one.
ticks=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$app/stat"; }
switches() { cat /proc/"$app"/task/*/status | awk '/ctxt_switches/ { n += $2 } END { print n }'; }
percent() { awk -v d="$1" -v hz="$ticks" -v s="$2" 'BEGIN { printf "%.2f%% of a core", 100 * d / hz / s }'; }
c0=$(cpu); w0=$(switches); sleep 10; c1=$(cpu); w1=$(switches)
echo "CPU while the main menu waits 10 s: $(percent $((c1 - c0)) 10)"
echo "wake-ups while the main menu waits: $(awk -v n=$((w1 - w0)) 'BEGIN { printf "%.1f a second", n / 10 }') (goal: at most 2)"

click "main menu -> help" 380 449 200
click "help -> main menu" 536 449 200
click "main menu -> about" 140 449 200
click "about -> main menu" 536 449 200
click "main menu -> simulation hub" 117 144 100
click "hub -> drink schedule" 440 324 200
click "schedule: one portion in the chosen hour" 185 377 100
click "schedule -> result" 520 378 200
click "result -> schedule" 536 449 200
click "schedule -> hub" 536 449 200
click "hub -> main menu" 536 449 200
click "main menu -> weekly hub" 117 312 100
click "weekly hub -> diary" 440 300 200
click "diary -> weekly hub" 587 419 200
click "weekly hub -> weekly result" 464 372 200
click "weekly result -> weekly hub" 536 449 200
click "weekly hub -> main menu" 536 449 200
echo "worst click to next screen: $worst ms (goal: under 16 ms)"
# Processor time of each present that sent a new screen (the trace's fourth field, µs:
# the presenting thread's; the fifth is the pixels it changed, here at least half the
# frame; the sixth the whole process's over the same present): median and largest.
full_present_cpu() {
  awk '$1 == "present" && $5 >= 150000 { print $4 }' "$trace" | sort -n |
    awk '{ v[NR] = $1 } END { if (NR) printf "median %d us, largest %d us over %d frames", v[int((NR + 1) / 2)], v[NR], NR; else printf "no frames" }'
}
echo "CPU of presenting a new frame at scale $scale: $(full_present_cpu) (goal: at most 250 us at scale 1, 800 us at scale 2)"
# The goal's figure from many presents: main menu -> help -> main menu -> about -> main
# menu, WHOLE_PROGRAM_ROUNDS times (15 unless told; four new screens a round), a click
# every 0.45 s, so each present finds its caches as a user's click would, not warm from
# the one before. FIELD 4 is the thread's time, 6 the process's. Prints median, p90
# (nearest rank) and largest in µs.
rounds=${WHOLE_PROGRAM_ROUNDS:-15}
present_stats() {
  local from=$1 field=$2
  tail -n +"$from" "$trace" | awk -v f="$field" '$1 == "present" && $5 >= 150000 { print $f }' | sort -n |
    awk '{ v[NR] = $1 } END { if (NR) printf "median %d, p90 %d, largest %d us over %d presents", v[int((NR + 1) / 2)], v[int(NR * 0.9 + 0.999)], v[NR], NR; else printf "no presents" }'
}
many_presents() {
  local from=$(($(wc -l <"$trace") + 1)) i
  quick() {
    xdotool mousemove --window "$window" $((ox + $1 * scale)) $((oy + $2 * scale)) click 1
    sleep 0.45
  }
  for i in $(seq "$rounds"); do quick 380 449; quick 536 449; quick 140 449; quick 536 449; done
  sleep 0.5
  echo "CPU of a new screen's present at scale $scale, $rounds rounds: this thread $(present_stats "$from" 4); the process $(present_stats "$from" 6) (goal: at most $([ "$scale" -ge 2 ] && echo 800 || echo 250) us)"
}

echo "peak resident memory over the walk: $(awk '/VmHWM/ { printf "%.1f MB", $2 / 1024 }' "/proc/$app/status") (goal: under 64 MB)"
many_presents
click "main menu -> quit screen" 536 449 200
click "quit" 428 425 200
wait "$app" 2>/dev/null && echo "the program quit with exit code 0" || echo "the program ended with $?"
app=""

# Scale 2: a second run on a bigger display for the new frames' cost, then the program
# users run (no trace hook) with the pointer circling over the main menu: one xdotool
# run moving it every 10 ms (about 100 moves a second) for 10 s, the program's CPU over
# that time.
restart_x() {
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  start_x 1600x1200x24
}
find_window() {
  window=$(xdotool search --sync --onlyvisible --pid "$app" | head -1)
  read -r ww wh < <(xdotool getwindowgeometry --shell "$window" | awk -F= '/WIDTH/{w=$2}/HEIGHT/{h=$2}END{print w, h}')
  scale=$(( ww / 640 < wh / 480 ? ww / 640 : wh / 480 )); [ "$scale" -ge 1 ] || scale=1
  ox=$(( (ww - 640 * scale) / 2 )); oy=$(( (wh - 480 * scale) / 2 ))
}
# circle POINTS: the xdotool commands for a circle of 150 picture pixels round the centre.
circle() {
  awk -v n="$1" -v w="$window" -v ox="$ox" -v oy="$oy" -v s="$scale" 'BEGIN {
    for (i = 0; i < n; i++) {
      a = i * 2 * 3.14159265 / 200
      printf "mousemove --window %s %d %d sleep 0.01 ", w, ox + s * (320 + 150 * cos(a)), oy + s * (240 + 150 * sin(a))
    }
  }'
}
stop_app() {
  kill -TERM "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=""
}

restart_x
: >"$trace"
BACSIM_TRACE_PRESENT="$trace" "$program" >"$work/stderr" 2>&1 &
app=$!
for _ in $(seq 100); do [ -s "$trace" ] && break; sleep 0.05; done
sleep 1
find_window
click "start picture -> main menu (scale $scale)" 320 240 100
click "main menu -> help (scale $scale)" 380 449 200
click "help -> main menu (scale $scale)" 536 449 200
click "main menu -> about (scale $scale)" 140 449 200
click "about -> main menu (scale $scale)" 536 449 200
echo "CPU of presenting a new frame at scale $scale: $(full_present_cpu)"
many_presents
lines0=$(wc -l <"$trace")
# shellcheck disable=SC2046
xdotool $(circle 200)
echo "CPU of a present while the pointer moves at scale $scale: $(tail -n +$((lines0 + 1)) "$trace" | awk '$1 == "present" { print $4 }' | sort -n | awk '{ v[NR] = $1 } END { if (NR) printf "median %d us, largest %d us over %d frames", v[int((NR + 1) / 2)], v[NR], NR }')"
stop_app

restart_x
"$build/bacsim" >"$work/stderr" 2>&1 &
app=$!
sleep 1.5
find_window
xdotool mousemove --window "$window" $((ox + 320 * scale)) $((oy + 240 * scale)) click 1
sleep 1
moves=$(circle 1000)
c0=$(cpu); t0=$(now)
# shellcheck disable=SC2086
xdotool $moves
c1=$(cpu); t1=$(now)
seconds=$(awk -v d=$((t1 - t0)) 'BEGIN { printf "%.2f", d / 1e9 }')
echo "pointer circling at scale $scale for ${seconds} s (the program users run): $(percent $((c1 - c0)) "$seconds") (goal: at most 3% at scale 2)"
stop_app

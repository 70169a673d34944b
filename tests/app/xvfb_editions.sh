#!/usr/bin/env bash
# Each language's copy of the program in its real SDL window on a virtual X display: the
# window's name is the edition's, and F12 and Ctrl+P (the report tool beside the copy)
# save a picture and a handout with the edition's words in the title; the handout is in
# the edition's language.
#
#   tests/app/xvfb_editions.sh [BUILD_DIR] [DISPLAY_NUMBER]
#
# Without a display number the X server picks a free one. Exits 77 (skipped) when Xvfb,
# xdotool, xprop, ImageMagick or pdftotext are missing.
set -uo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
display_number="${2:-}"
# shellcheck source=SCRIPTDIR/../../tools/ci/xvfb_lib.sh
source "$here/../../tools/ci/xvfb_lib.sh"

for tool in Xvfb xdotool xprop import convert pdftotext; do
  if ! command -v "$tool" >/dev/null; then
    echo "xvfb_editions: skipped, $tool is not installed"
    exit 77
  fi
done

work="$(mktemp -d /tmp/bacsim_editions.XXXXXX)"
xvfb_clean_up_on_exit "$work"

fail() {
  echo "xvfb_editions: FAIL: $*"
  exit 1
}

if ! xvfb_start "$display_number" 1920x1080x24 "$work"; then
  fail "Xvfb did not come up"
fi

# The window's name as a desktop shows it (xdotool cannot read one beyond ASCII).
title() {
  xprop -id "$wid" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}

# Waits up to five seconds for the title to begin with $1.
wait_title() {
  local _
  for _ in $(seq 50); do
    [[ "$(title)" == "$1"* ]] && return 0
    sleep 0.1
  done
  return 1
}

# language, name, the title after F12, after Ctrl+P, a sentence of the handout
check() {
  local lang="$1" name="$2" picture="$3" handout="$4" sentence="$5"
  local run="$work/$lang"
  mkdir -p "$run/cwd" "$run/pics"
  [[ -x "$build/$lang/bacsim" && -x "$build/$lang/bacsim-report" ]] ||
    fail "$lang: no $build/$lang/bacsim with its bacsim-report"
  (cd "$run/cwd" && XDG_PICTURES_DIR="$run/pics" exec "$build/$lang/bacsim") >"$run/out.txt" 2>&1 &
  app_pid=$!
  x_wait_window || fail "$lang: no window"
  wait_title "$name" || fail "$lang: the window is named \"$(title)\", not \"$name\""
  # Start picture, then main menu -> the evening's hub -> schedule: four beers at 18 and
  # 19 -> result.
  x_point 600 20 click 1; sleep 0.4
  x_point 117 144 click 1; sleep 0.5
  x_point 440 324 click 1; sleep 0.5
  for column in 232 280; do
    x_point "$column" 126 click 1; sleep 0.2
    x_point 232 378 click 1; sleep 0.2
  done
  x_point 520 378 click 1; sleep 0.6
  xdotool key F12
  wait_title "$name – $picture" || fail "$lang: after F12 the title is \"$(title)\""
  xdotool key ctrl+p
  wait_title "$name – $handout" || fail "$lang: after Ctrl+P the title is \"$(title)\""
  local pdf
  pdf="$(ls "$run/pics"/*.pdf 2>/dev/null | head -n1)"
  [[ -n "$pdf" ]] || fail "$lang: no handout in the pictures folder"
  pdftotext "$pdf" - | tr '\n' ' ' | grep -qF "$sentence" ||
    fail "$lang: the handout lacks \"$sentence\""
  ls "$run/pics"/*.png >/dev/null 2>&1 || fail "$lang: no picture in the pictures folder"
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null
  app_pid=""
  echo "xvfb_editions: $lang: \"$name\", F12 and Ctrl+P saved, the handout in its language"
}

check fi "Promillelaskuri" "kuva tallennettu: " "moniste tallennettu: " "Laskelman oletukset"
check sv "Promilleräknaren" "bilden sparad: " "utdelningsbladet sparat: " "Beräkningens antaganden"
check en "Blood Alcohol Calculator" "picture saved: " "handout saved: " "What the calculation assumes"
echo "xvfb_editions: PASS"

#!/usr/bin/env bash
# The install tried as a user would, on a virtual X display: installs the build to a fresh
# prefix (or, with --deb, builds the Debian package, installs it with apt-get and removes it
# again at the end), then starts the program from the `bacsim` launcher and from the
# desktop entry (through GLib's launcher, as a menu does). Each time it checks the window,
# the private working folder, and that a killed run's screen copy is gone at the next
# start, and keeps a screenshot of each step to be looked at.
#
#   tools/ci/desktop_check.sh [--deb] BUILD_DIR DISPLAY_NUMBER SHOTS_DIR
#
# --deb needs root (apt-get install); it refuses when bacsim is installed already.
set -uo pipefail
# shellcheck source=SCRIPTDIR/xvfb_lib.sh
source "$(dirname "$0")/xvfb_lib.sh"

deb=""
if [[ "${1:-}" == --deb ]]; then
  deb=1
  shift
fi
build="$(cd "$1" && pwd)"
display=":$2"
shots="$(mkdir -p "$3" && cd "$3" && pwd)"
for tool in Xvfb xdotool xprop import gio; do
  command -v "$tool" >/dev/null || {
    echo "desktop_check: skipped, $tool is not installed"
    exit 77
  }
done

work="$(mktemp -d /tmp/bacsim_desktop.XXXXXX)"
xvfb_pid=""
app_pid=""
installed_deb=""
cleanup() {
  [[ -z "$app_pid" ]] || kill -9 "$app_pid" 2>/dev/null
  [[ -z "$xvfb_pid" ]] || kill "$xvfb_pid" 2>/dev/null
  if [[ -n "$installed_deb" ]]; then
    apt-get remove -y -qq bacsim >/dev/null 2>&1
  fi
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "desktop_check: FAIL: $*"
  failures=$((failures + 1))
}
note() { echo "desktop_check: $*"; }

if [[ -n "$deb" ]]; then
  dpkg-query -W bacsim >/dev/null 2>&1 && {
    echo "desktop_check: bacsim is installed already; remove it first"
    exit 1
  }
  (cd "$build" && rm -f bacsim_*.deb && cpack -G DEB >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log"
    exit 1
  }
  package=("$build"/bacsim_*.deb)
  note "package $(basename "${package[0]}"): $(dpkg-deb -f "${package[0]}" Depends)"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${package[0]}" >"$work/apt.log" 2>&1 || {
    cat "$work/apt.log"
    exit 1
  }
  installed_deb=1
  launcher=/usr/bin/bacsim
  desktop=/usr/share/applications/fi.bacsim.promillelaskuri.desktop
  tag=deb
else
  prefix="$work/prefix"
  cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
    cat "$work/install.log"
    exit 1
  }
  launcher="$prefix/bin/bacsim"
  entries=("$prefix"/share/applications/*.desktop)
  desktop="${entries[0]}"
  tag=prefix
fi
note "launcher $launcher; desktop entry $desktop: $(grep '^Exec=' "$desktop")"

xvfb_start "${display#:}" 1280x1024x24 "$work" || {
  echo "desktop_check: Xvfb did not start on $display"
  exit 1
}

# A user of our own: an empty home and a runtime folder.
home="$work/home"
runtime="$work/runtime"
mkdir -p "$home"
mkdir -m 0700 "$runtime"
private="$runtime/bacsim"
user_env=(env -u LC_ALL -u LC_MESSAGES -u LANG -u XDG_CACHE_HOME -u DBUS_SESSION_BUS_ADDRESS
  HOME="$home" XDG_RUNTIME_DIR="$runtime" SDL_AUDIODRIVER=dummy)

wid=""
X=0 Y=0 WIDTH=0 HEIGHT=0
wait_window() {
  x_wait_window || return 1
  app_pid="$(xdotool getwindowpid "$wid")"
}
shot() {
  sleep 0.8
  import -window root "$shots/$1.png" && note "screenshot $shots/$1.png"
}
click() { x_point "$1" "$2" click 1; }

# One start: window, folder, a screen copy made, the run killed; the next start clears it.
try_start() {
  local how="$1"
  shift
  "$@" >"$work/$how.out" 2>&1 &
  if ! wait_window; then
    fail "$how: no window appeared ($(tr '\n' ' ' <"$work/$how.out"))"
    return
  fi
  note "$how: window $wid ${WIDTH}x$HEIGHT, pid $app_pid, $(xprop -id "$wid" WM_CLASS)"
  local cwd
  cwd="$(readlink "/proc/$app_pid/cwd")"
  [[ "$cwd" == "$private" ]] || fail "$how: the program runs in $cwd, not $private"
  note "$how: runs in $cwd (mode $(stat -c %a "$cwd")) as $(readlink "/proc/$app_pid/exe")"
  # Nothing is saved before the menu: a copy here is one a killed run left.
  local stale
  stale="$(cd "$private" && ls TEMP*.PCX 2>/dev/null | tr '\n' ' ')"
  [[ -z "$stale" ]] || fail "$how: a killed run's copies are still there at the start: $stale"
  shot "$tag-$how-1-start"
  click 600 40 # the start picture opens the menu
  shot "$tag-$how-2-menu"
  click 117 144 # the evening's hub
  shot "$tag-$how-3-hub"
  click 440 324 # the schedule, over the hub saved to a screen copy
  shot "$tag-$how-4-schedule"
  note "$how: private folder while the schedule is shown: $(ls -A "$private" | tr '\n' ' ')"
  {
    kill -9 "$app_pid"
    wait "$app_pid"
  } 2>/dev/null
  app_pid=""
  note "$how: after kill -9: $(ls -A "$private" | tr '\n' ' ')"
}

try_start launcher "${user_env[@]}" "$launcher"
[[ -n "$(cd "$private" && ls TEMP*.PCX 2>/dev/null)" ]] ||
  note "the killed run left no screen copy, so the next start has nothing to clear"
try_start desktop-entry "${user_env[@]}" gio launch "$desktop"
try_start launcher-again "${user_env[@]}" "$launcher"

# The Swedish locale falls back to the Finnish pictures while Swedish is not built.
# try_lang NAME VAR=VALUE... -- LAUNCHER-ARGUMENTS...
try_lang() {
  local name="$1" vars=()
  shift
  while [[ "$1" != -- ]]; do
    vars+=("$1")
    shift
  done
  shift
  "${user_env[@]}" "${vars[@]}" "$launcher" "$@" >"$work/lang.out" 2>&1 &
  if ! wait_window; then
    fail "$name: no window"
    return
  fi
  note "$name: runs $(readlink "/proc/$app_pid/exe"); said: $(tr '\n' ' ' <"$work/lang.out")"
  shot "$tag-lang-$name"
  kill "$app_pid"
  app_pid=""
  sleep 0.5
}
try_lang LANG=sv_FI LANG=sv_FI.UTF-8 --
try_lang lang-en -- --lang en

if [[ -n "$deb" ]]; then
  apt-get remove -y -qq bacsim >"$work/remove.log" 2>&1 || fail "apt-get remove"
  installed_deb=""
  dpkg-query -W -f='${Status}\n' bacsim 2>/dev/null | grep -q "install ok" && fail "still installed"
  for f in /usr/bin/bacsim /usr/lib/bacsim "$desktop" /usr/share/metainfo/fi.bacsim.promillelaskuri.metainfo.xml \
    /usr/share/icons/hicolor/256x256/apps/fi.bacsim.promillelaskuri.png; do
    [[ ! -e "$f" ]] || fail "$f is still there after apt-get remove"
  done
  note "removed: $(dpkg-query -W -f='${Status}' bacsim 2>&1)"
fi

if ((failures)); then
  echo "desktop_check: $failures failures"
  exit 1
fi
echo "desktop_check: PASS ($tag)"

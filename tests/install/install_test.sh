#!/usr/bin/env bash
# Installs the build into a throw-away prefix whose name needs quoting, then checks what a
# user's desktop relies on: the files and icon sizes, the desktop entry's Exec (parsed as a
# desktop would, and launched through GLib's launcher when gio is there), the real program
# starting from the launcher, and the launcher's choices, with a stand-in for the program:
# the language by locale and --lang, the private folder and what it refuses, the removal
# of a killed run's screen copies, two runs at once, and arguments passed on untouched.
#
#   tests/install/install_test.sh BUILD_DIR [CMAKE]
set -uo pipefail

build="$(cd "$1" && pwd)"
cmake="${2:-cmake}"
work="$(mktemp -d /tmp/bacsim_install.XXXXXX)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
  wait 2>/dev/null
  chmod -R u+rwx "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
skip() { echo "skipped: $*"; }

# A prefix with a space, both quotes and a dollar sign in it (CMake itself cannot install
# under a backslash).
prefix="$work/pre fix'\"\$x"
if ! "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi
libdir="$prefix/lib/bacsim"
launcher="$prefix/bin/bacsim"
desktop=("$prefix"/share/applications/*.desktop)
metainfo=("$prefix"/share/metainfo/*.metainfo.xml)

# --- What is installed.
[[ -x "$launcher" ]] || fail "no executable launcher at bin/bacsim"
[[ -x "$libdir/bacsim" && -f "$libdir/S0001.LIB" ]] || fail "no program with its library in lib/bacsim"
[[ ${#desktop[@]} -eq 1 && -f "${desktop[0]}" ]] || fail "not exactly one desktop entry"
[[ ${#metainfo[@]} -eq 1 && -f "${metainfo[0]}" ]] || fail "not exactly one metainfo file"
icon="$(sed -n 's/^Icon=//p' "${desktop[0]}")"
png_size() { # width and height from a PNG's header
  od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'
}
for size in 16 24 32 48 64 128 256; do
  f="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  if [[ ! -f "$f" ]]; then
    fail "no ${size}px icon $f"
  elif [[ "$(png_size "$f")" != "${size}x${size}" ]]; then
    fail "icon $f is $(png_size "$f"), not ${size}x${size}"
  fi
done
svg="$prefix/share/icons/hicolor/scalable/apps/$icon.svg"
grep -q "<svg" "$svg" 2>/dev/null || fail "no scalable icon $svg"
for lang in "$libdir"/*/; do
  [[ -f "$lang/S0001.LIB" ]] || continue
  [[ "$lang/bacsim" -ef "$libdir/bacsim" ]] || cmp -s "$lang/bacsim" "$libdir/bacsim" ||
    fail "$lang holds a library but not the program"
done

# --- The desktop entry.
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "${desktop[0]}" || fail "desktop-file-validate"
else
  skip "desktop-file-validate is not installed"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "${metainfo[0]}" >"$work/as.log" 2>&1 || {
    cat "$work/as.log"
    fail "appstreamcli validate"
  }
else
  skip "appstreamcli is not installed"
fi
# Exec read as a desktop reads it: key-file escapes first, then one double-quoted argument.
exec_value="$(sed -n 's/^Exec=//p' "${desktop[0]}")"
# A file manager's "open with" hands the file on as the one argument after the launcher.
[[ "$exec_value" == *" %f" ]] || fail "Exec hands on no file: $exec_value"
exec_value="${exec_value% %f}"
grep -qx 'MimeType=application/x-bacsim;' "${desktop[0]}" || fail "the desktop entry names no type of its own"
mime="$prefix/share/mime/packages/$(basename "${desktop[0]}" .desktop).xml"
[[ -f "$mime" ]] || fail "no MIME type installed at $mime"
grep -q 'type="application/x-bacsim"' "$mime" && grep -q 'pattern="\*.bacsim"' "$mime" ||
  fail "$mime does not give application/x-bacsim as *.bacsim"
if command -v xmllint >/dev/null; then
  xmllint --noout "$mime" || fail "$mime is no well-formed XML"
fi
unescape_keyfile() {
  local s="$1" out="" c
  while [[ -n "$s" ]]; do
    c="${s:0:1}"
    s="${s:1}"
    if [[ "$c" == '\' ]]; then
      c="${s:0:1}"
      s="${s:1}"
      case "$c" in s) c=' ' ;; n) c=$'\n' ;; t) c=$'\t' ;; r) c=$'\r' ;; esac
    fi
    out+="$c"
  done
  printf '%s' "$out"
}
unquote_exec() {
  local s="$1" out="" c
  if [[ "${s:0:1}" != '"' ]]; then
    printf '%s' "${s//%%/%}"
    return
  fi
  s="${s:1}"
  while [[ -n "$s" ]]; do
    c="${s:0:1}"
    s="${s:1}"
    if [[ "$c" == '"' ]]; then
      [[ -z "$s" ]] || return 1 # one argument only
      printf '%s' "${out//%%/%}"
      return
    fi
    if [[ "$c" == '\' ]]; then
      c="${s:0:1}"
      s="${s:1}"
    fi
    out+="$c"
  done
  return 1
}
exec_path="$(unquote_exec "$(unescape_keyfile "$exec_value")")" || fail "Exec is not one quoted argument: $exec_value"
[[ "$exec_path" == "$launcher" ]] || fail "Exec names '$exec_path', not the installed launcher '$launcher'"

# A staged install (DESTDIR, as a package build does) names the final place, not the stage.
stage="$work/stage"
final="/nonexistent-bacsim-prefix/usr"
if DESTDIR="$stage" "$cmake" --install "$build" --prefix "$final" >"$work/stage.log" 2>&1; then
  staged=("$stage$final"/share/applications/*.desktop)
  [[ -x "$stage$final/bin/bacsim" && -f "${staged[0]}" ]] || fail "DESTDIR: nothing staged under $stage$final"
  grep -qx "Exec=$final/bin/bacsim %f" "${staged[0]}" ||
    fail "DESTDIR: $(grep '^Exec=' "${staged[0]}"), not Exec=$final/bin/bacsim %f"
  grep -q "^libdir='$final/lib/bacsim'\$" "$stage$final/bin/bacsim" ||
    fail "DESTDIR: the launcher looks in $(grep '^libdir=' "$stage$final/bin/bacsim")"
  [[ ! -e "${final%/usr}" ]] || fail "DESTDIR: files landed outside the stage, in ${final%/usr}"
else
  cat "$work/stage.log"
  fail "DESTDIR=$stage cmake --install"
fi

# --- The real program, started by the launcher. It refuses a video driver that shows no
# window, so it needs a display: ctest runs this script under xvfb-run -a when it can.
home="$work/home"
mkdir -p "$home"
run_env=(env -u LC_ALL -u LC_MESSAGES -u LANG -u XDG_RUNTIME_DIR -u XDG_CACHE_HOME
  -u SDL_VIDEODRIVER HOME="$home" SDL_AUDIODRIVER=dummy)
real_start() { # the program keeps running when it found its library
  local what="$1"
  shift
  "${run_env[@]}" "$@" "$launcher" "${launcher_args[@]}" >"$work/real.log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  sleep 1.5
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    wait "$pid" 2>/dev/null
  else
    wait "$pid"
    fail "the real program ($what) ended at once with $?: $(tr '\n' ' ' <"$work/real.log")"
  fi
}
launcher_args=()
if [[ -n "${DISPLAY:-}" ]]; then
  real_start "Finnish"
  for lang in "$libdir"/*/; do
    [[ -f "$lang/S0001.LIB" ]] || continue
    lang="$(basename "$lang")"
    launcher_args=(--lang "$lang")
    real_start "$lang"
  done
else
  skip "no display: the real program is not started"
fi
launcher_args=()

# --- The launcher's choices, with a stand-in program that reports what it was given.
# The stand-in writes: the folder it was started from, its working folder, that folder's
# mode and files, then its arguments separated by NUL bytes.
cat >"$work/fake" <<'FAKE'
#!/bin/sh
log=$FAKE_LOG
{
  printf '%s\n' "$(basename "$(dirname "$0")")" "$(pwd -P)" "$(stat -c %a .)"
  LC_ALL=C ls -A | grep -v '^\.lock$' | tr '\n' ' '
  printf '\n'
  printf '%s\0' "$@"
} >"$log.tmp"
mv "$log.tmp" "$log"
[ -z "${FAKE_TEMP:-}" ] || : >"$FAKE_TEMP"
# The pauses do not take the launcher's lock with them: the real program starts nothing.
while [ -n "${FAKE_HOLD:-}" ] && [ ! -e "$FAKE_HOLD" ]; do sleep 0.05 9>&-; done
exit "${FAKE_EXIT:-0}"
FAKE
chmod +x "$work/fake"
cp "$work/fake" "$libdir/bacsim"
# Swedish installed (the stand-in beside a library), English not.
rm -rf "$libdir/sv" "$libdir/en" "$libdir/fi"
mkdir -p "$libdir/sv"
cp "$work/fake" "$libdir/sv/bacsim"
: >"$libdir/sv/S0001.LIB"

log="$work/fake.log"
# Runs the launcher with a clean locale and folder setting plus the given VAR=value words,
# then the launcher's arguments after "--" (the run's own "--" is the launcher's business
# only when it is an argument of its own). Sets rc.
launch() {
  local vars=()
  while [[ $# -gt 0 && "$1" != "--" ]]; do
    vars+=("$1")
    shift
  done
  shift
  rm -f "$log"
  env -u LC_ALL -u LC_MESSAGES -u LANG -u XDG_RUNTIME_DIR -u XDG_CACHE_HOME -u FAKE_HOLD \
    -u FAKE_TEMP HOME="$home" FAKE_LOG="$log" "${vars[@]}" "$launcher" "$@" >"$work/launch.out" 2>&1
  rc=$?
}
field() { sed -n "${1}p" "$log"; }

# Language: the locale variables in the C library's order, then --lang over them.
#   LC_ALL | LC_MESSAGES | LANG | launcher arguments | program folder | exit code
while IFS='|' read -r lc_all lc_messages lang_var args expect_dir expect_rc; do
  vars=()
  [[ -z "$lc_all" ]] || vars+=("LC_ALL=$lc_all")
  [[ -z "$lc_messages" ]] || vars+=("LC_MESSAGES=$lc_messages")
  [[ -z "$lang_var" ]] || vars+=("LANG=$lang_var")
  read -r -a words <<<"$args"
  launch "${vars[@]}" -- "${words[@]}"
  what="LC_ALL='$lc_all' LC_MESSAGES='$lc_messages' LANG='$lang_var' args='$args'"
  if [[ "$rc" != "$expect_rc" ]]; then
    fail "$what: exit code $rc, not $expect_rc ($(tr '\n' ' ' <"$work/launch.out"))"
  elif [[ "$expect_rc" != 0 ]]; then
    [[ ! -e "$log" ]] || fail "$what: the program ran after a refusal"
  elif [[ "$(field 1)" != "$expect_dir" ]]; then
    fail "$what: started the program in '$(field 1)', not '$expect_dir'"
  fi
done <<'CASES'
||||bacsim|0
||sv_FI.UTF-8||sv|0
||sv||sv|0
||sv_FI@euro||sv|0
||fi_FI.UTF-8||bacsim|0
|sv_FI.UTF-8|fi_FI.UTF-8||sv|0
|fi_FI.UTF-8|sv_FI.UTF-8||bacsim|0
fi_FI.UTF-8|sv_FI.UTF-8|sv_FI.UTF-8||bacsim|0
C|sv_FI.UTF-8|sv_FI.UTF-8||bacsim|0
C.UTF-8||sv_FI.UTF-8||bacsim|0
||en_GB.UTF-8||bacsim|0
||de_DE.UTF-8||bacsim|0
||POSIX||bacsim|0
||--lang||bacsim|0
||sv_FI.UTF-8|--lang fi|bacsim|0
||fi_FI.UTF-8|--lang sv|sv|0
||fi_FI.UTF-8|--lang=sv|sv|0
sv_FI.UTF-8|||--lang en|bacsim|0
|||--lang de||2
|||--lang SV||2
|||--lang ../sv||2
|||--lang||2
|||--lang=||2
CASES
launch -- --lang en
grep -q "not installed" "$work/launch.out" || fail "--lang en with English missing says nothing"

# Arguments: everything after the launcher's own options reaches the program unchanged.
#   launcher arguments (NUL-separated) | what the program gets (NUL-separated)
check_args() {
  local -a given=() expected=()
  mapfile -d '' given < <(printf '%b' "$1")
  mapfile -d '' expected < <(printf '%b' "$2")
  launch -- "${given[@]}"
  local got
  got="$(sed -n '5,$p' "$log" | od -An -c | tr -s ' ')"
  local want
  want="$( ((${#expected[@]})) && printf '%s\0' "${expected[@]}" | od -An -c | tr -s ' ')"
  [[ "$rc" == 0 && "$got" == "$want" ]] || fail "arguments $(printf '%q ' "${given[@]}")reached the program as [$got], not [$want]"
}
check_args 'a b\0\0$(touch injected)\0*\0`id`\0line\nbreak\0' 'a b\0\0$(touch injected)\0*\0`id`\0line\nbreak\0'
check_args 'x\0--lang\0sv\0' 'x\0--lang\0sv\0'
check_args '--lang\0sv\0--\0--lang\0en\0' '--lang\0en\0'
check_args '--\0-x\0' '-x\0'
[[ ! -e "$home/.cache/bacsim/injected" && ! -e injected ]] || fail "an argument was run as a command"
# A file named from the folder the user is in reaches the program, which runs elsewhere, by
# its full path; a name that is no file, or a full path, goes as it is.
mkdir -p "$work/papers"
: >"$work/papers/ilta.bacsim"
papers="$(cd "$work/papers" && pwd -P)"
pushd "$papers" >/dev/null
check_args 'ilta.bacsim\0' "$papers/ilta.bacsim\\0"
check_args 'puuttuu.bacsim\0ilta.bacsim\0' "puuttuu.bacsim\\0$papers/ilta.bacsim\\0"
check_args "$papers/ilta.bacsim\\0" "$papers/ilta.bacsim\\0"
popd >/dev/null
launch FAKE_EXIT=7 --
[[ "$rc" == 7 ]] || fail "the program's exit code 7 came back as $rc"

# Folders: where the program runs, in what mode.
#   setting (VAR=value words, @ is the work folder) | working folder | exit code
mkdir -p "$work/run" "$work/cache"
chmod 0700 "$work/run"
ln -s "$work/run" "$work/run-link"
while IFS='|' read -r setting expect_dir expect_rc; do
  read -r -a vars <<<"${setting//@/$work}"
  launch "${vars[@]}" --
  expect_dir="${expect_dir//@/$work}"
  if [[ "$rc" != "$expect_rc" ]]; then
    fail "$setting: exit code $rc, not $expect_rc ($(tr '\n' ' ' <"$work/launch.out"))"
  elif [[ "$expect_rc" != 0 ]]; then
    [[ ! -e "$log" ]] || fail "$setting: the program ran after a refusal"
  elif [[ "$(field 2)" != "$expect_dir" || "$(field 3)" != 700 ]]; then
    fail "$setting: ran in '$(field 2)' mode $(field 3), not '$expect_dir' mode 700"
  fi
done <<'CASES'
XDG_RUNTIME_DIR=@/run XDG_CACHE_HOME=@/cache|@/run/bacsim|0
XDG_CACHE_HOME=@/cache|@/cache/bacsim|0
XDG_RUNTIME_DIR=run XDG_CACHE_HOME=@/cache|@/cache/bacsim|0
XDG_RUNTIME_DIR=@/missing XDG_CACHE_HOME=@/cache|@/cache/bacsim|0
XDG_RUNTIME_DIR=@/run-link XDG_CACHE_HOME=@/cache|@/cache/bacsim|0
XDG_CACHE_HOME=cache|@/home/.cache/bacsim|0
|@/home/.cache/bacsim|0
HOME=relative||1
HOME=||1
CASES

# A folder that was made wider is made private again; one that is a link, not a folder
# or someone else's is refused, and nothing lands where the link points.
chmod 0755 "$work/cache/bacsim"
launch XDG_CACHE_HOME="$work/cache" --
[[ "$rc" == 0 && "$(field 3)" == 700 ]] || fail "a 0755 working folder was not made 0700"
mkdir -p "$work/refused" "$work/elsewhere"
ln -s "$work/elsewhere" "$work/refused/bacsim"
launch XDG_CACHE_HOME="$work/refused" --
[[ "$rc" == 1 && ! -e "$log" && -z "$(ls -A "$work/elsewhere")" ]] ||
  fail "a working folder that is a symbolic link was used (exit $rc)"
rm "$work/refused/bacsim"
: >"$work/refused/bacsim"
launch XDG_CACHE_HOME="$work/refused" --
[[ "$rc" == 1 && ! -e "$log" ]] || fail "a working folder that is a file was used (exit $rc)"
rm "$work/refused/bacsim"
if [[ "$(id -u)" == 0 ]] && id nobody >/dev/null 2>&1; then
  mkdir -m 0700 "$work/refused/bacsim"
  chown nobody "$work/refused/bacsim"
  launch XDG_CACHE_HOME="$work/refused" --
  [[ "$rc" == 1 && ! -e "$log" ]] || fail "a working folder of another user was used (exit $rc)"
  mkdir -m 0700 "$work/other-run"
  chown nobody "$work/other-run"
  launch XDG_RUNTIME_DIR="$work/other-run" XDG_CACHE_HOME="$work/cache" --
  [[ "$rc" == 0 && "$(field 2)" == "$work/cache/bacsim" ]] ||
    fail "an XDG_RUNTIME_DIR of another user was not passed over for the cache"
else
  skip "another user's folder: needs root to give a folder away"
fi

# Screen copies: a killed run's are removed from the private folder before the program
# starts, and only the program's own names; a second run at the same time gets a folder
# of its own and leaves the first run's copies alone.
dir="$work/cache/bacsim"
: >"$dir/TEMP03.PCX"
: >"$dir/TEMP10.PCX"
: >"$dir/TEMP3.PCX"
: >"$dir/TEMP11.PCX"
: >"$dir/notes.txt"
mkdir -p "$work/caller"
: >"$work/caller/TEMP04.PCX"
(cd "$work/caller" && launch XDG_CACHE_HOME="$work/cache" --)
[[ "$(field 4)" == "TEMP11.PCX TEMP3.PCX notes.txt " ]] ||
  fail "the program started beside [$(field 4)], not the kept files only"
[[ -e "$work/caller/TEMP04.PCX" ]] || fail "a copy outside the private folder was removed"

env -u XDG_RUNTIME_DIR HOME="$home" XDG_CACHE_HOME="$work/cache" FAKE_LOG="$work/first.log" \
  FAKE_TEMP=TEMP00.PCX FAKE_HOLD="$work/never" "$launcher" &
first=$!
pids+=("$first")
for _ in $(seq 100); do [[ -e "$dir/TEMP00.PCX" ]] && break; sleep 0.05; done
[[ -e "$dir/TEMP00.PCX" ]] || fail "the first run did not start"
launch XDG_CACHE_HOME="$work/cache" --
[[ "$rc" == 0 && "$(field 2)" != "$dir" && "$(field 2)" == "$dir"/* ]] ||
  fail "a second run at the same time ran in '$(field 2)'"
[[ -e "$dir/TEMP00.PCX" ]] || fail "a second run removed the live run's screen copy"
{
  kill -9 "$first"
  wait "$first"
} 2>/dev/null
launch XDG_CACHE_HOME="$work/cache" --
[[ "$(field 2)" == "$dir" ]] || fail "after the first run ended its folder was not reused"
[[ ! -e "$dir/TEMP00.PCX" ]] || fail "the killed run's TEMP00.PCX was not removed"

# The lock: a planted link under its name is not followed (nothing is made where it
# points) and a lock that is not a regular file is refused; each refusal ends the launch
# before the program runs, and the folder is usable again once the name is a file.
lock="$dir/.lock"
rm -f "$lock"
ln -s "$work/lock-target" "$lock"
launch XDG_CACHE_HOME="$work/cache" --
[[ "$rc" == 1 && ! -e "$log" && ! -e "$work/lock-target" ]] ||
  fail "a .lock that is a symbolic link was followed (exit $rc)"
rm -f "$lock"
mkfifo "$lock"
timeout 10 env -u XDG_RUNTIME_DIR HOME="$home" XDG_CACHE_HOME="$work/cache" FAKE_LOG="$log" \
  "$launcher" >"$work/launch.out" 2>&1
rc=$?
[[ "$rc" == 1 && ! -e "$log" ]] || fail "a .lock that is a FIFO was used (exit $rc)"
rm -f "$lock"
mkdir "$lock"
launch XDG_CACHE_HOME="$work/cache" --
[[ "$rc" == 1 && ! -e "$log" ]] || fail "a .lock that is a folder was used (exit $rc)"
rmdir "$lock"
launch XDG_CACHE_HOME="$work/cache" --
[[ "$rc" == 0 && -f "$lock" && ! -L "$lock" ]] || fail "a fresh .lock was not made (exit $rc)"

# --- The desktop entry starts the launcher the way a menu does.
if command -v gio >/dev/null; then
  rm -f "$log"
  env -u DBUS_SESSION_BUS_ADDRESS -u LC_ALL -u LC_MESSAGES -u LANG -u XDG_RUNTIME_DIR \
    HOME="$home" XDG_CACHE_HOME="$work/cache" FAKE_LOG="$log" gio launch "${desktop[0]}" ||
    fail "gio launch"
  for _ in $(seq 100); do [[ -e "$log" ]] && break; sleep 0.05; done
  [[ "$(field 1)" == bacsim && "$(field 2)" == "$dir" ]] ||
    fail "the desktop entry did not start the launcher's program in its folder"
else
  skip "gio is not installed: the desktop entry is not launched"
fi

if ((failures)); then
  echo "$failures failures"
  exit 1
fi
echo "install and launcher: all checks passed"

#!/bin/sh
# tools/ci/check_layers.sh against a tree of one file per case: every include upwards and
# every backend header where it does not belong is caught and named; includes of the own
# layer, of a lower one, and the backends where they belong pass. The system's headers
# for files and processes pass in src/platform only.
# Usage: check_layers_test.sh SOURCE_ROOT
set -u
check="$1/tools/ci/check_layers.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
try() {  # try pass|fail FILE INCLUDE (in quotes unless given in <>)
  rm -rf "$tmp/src"
  mkdir -p "$tmp/src/$(dirname "$2")"
  case "$3" in
    '<'*) printf '#include %s\n' "$3" >"$tmp/src/$2" ;;
    *) printf '#include "%s"\n' "$3" >"$tmp/src/$2" ;;
  esac
  out=$("$check" "$tmp")
  rc=$?
  if [ "$1" = pass ] && [ $rc -ne 0 ]; then
    echo "refused: $2 including $3: $out"
    failed=1
  elif [ "$1" = fail ] && { [ $rc -eq 0 ] || ! echo "$out" | grep -q "^src/$2:1: "; }; then
    echo "not caught: $2 including $3 (exit $rc: $out)"
    failed=1
  fi
}
try fail ui/a.cpp app/startup.h
try fail platform/b.cpp imaging/pcx.h
try fail screens/c.h person/person.h
try fail sim/d.cpp week/week_data.h
try fail sim/e.cpp platform/headless/headless_backend.h
try fail week/f.cpp platform/sdl/sdl_backend.h
try fail platform/g.cpp platform/sdl/input_map.h
try pass week/h.cpp sim/evening_data.h
try fail model/o.cpp platform/platform.h
try pass sim/p.cpp model/evening.h
try pass ui/i.cpp ui/buttons.h
try pass app/main.cpp platform/sdl/sdl_backend.h
try pass platform/sdl/j.cpp platform/sdl/input_map.h
try pass platform/headless/k.cpp platform/headless/headless_backend.h
try pass app/l.cpp imaging/kit.h
try pass platform/web/m.cpp platform/sdl/input_map.h
try fail platform/web/n.cpp platform/sdl/sdl_backend.h
try fail imaging/o.cpp '<unistd.h>'
try fail app/p.cpp '<fcntl.h>'
try fail ui/q.h '<dirent.h>'
try fail app/r.cpp '<spawn.h>'
try fail sim/s.cpp '<sys/stat.h>'
try fail week/t.cpp '<sys/types.h>'
try fail u.cpp '<unistd.h>'
try pass platform/v.cpp '<unistd.h>'
try pass platform/sdl/w.cpp '<sys/stat.h>'
try pass platform/web/x.cpp '<fcntl.h>'
try pass imaging/y.cpp '<cstdio>'
try pass app/z.cpp '<filesystem>'
# Both rules at once: each offence is named, and a file holding a good include besides
# still fails.
rm -rf "$tmp/src"
mkdir -p "$tmp/src/ui" "$tmp/src/imaging"
printf '#include "app/startup.h"\n' >"$tmp/src/ui/both.cpp"
printf '#include <cstdio>\n#include  <sys/wait.h>\n' >"$tmp/src/imaging/both.cpp"
out=$("$check" "$tmp")
rc=$?
if [ $rc -ne 1 ] || ! echo "$out" | grep -q '^src/ui/both.cpp:1: ' ||
   ! echo "$out" | grep -q '^src/imaging/both.cpp:2: includes <sys/wait.h>'; then
  echo "not both caught (exit $rc): $out"
  failed=1
fi
[ $failed -eq 0 ] && echo "check_layers: every case as expected"
exit $failed

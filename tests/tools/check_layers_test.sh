#!/bin/sh
# tools/ci/check_layers.sh against a tree of one file per case: every include upwards and
# every backend header where it does not belong is caught and named; includes of the own
# layer, of a lower one, and the backends where they belong pass.
# Usage: check_layers_test.sh SOURCE_ROOT
set -u
check="$1/tools/ci/check_layers.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
try() {  # try pass|fail FILE INCLUDE
  rm -rf "$tmp/src"
  mkdir -p "$tmp/src/$(dirname "$2")"
  printf '#include "%s"\n' "$3" >"$tmp/src/$2"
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
[ $failed -eq 0 ] && echo "check_layers: every case as expected"
exit $failed

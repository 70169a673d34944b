#!/bin/sh
# Includes point down only: a file in src/LAYER may include its own layer and the layers
# below it, never one above. A backend's headers are for the program's main alone (sdl)
# or for tests and tools (headless); the SDL backend's key table, which uses no SDL, is
# shared with the web backend. Only src/platform talks to the operating system: the
# system's own headers for files, folders and processes (<unistd.h>, <fcntl.h>,
# <dirent.h>, <spawn.h>, <sys/...>) are refused anywhere else. Prints every offending
# include; exit 1 if any.
# Usage: tools/ci/check_layers.sh [source root]
root=${1:-$(dirname "$0")/../..}
cd "$root/src" || exit 2
order="model platform imaging ui screens person sim week app"
layers_ok=0
find . -name '*.cpp' -o -name '*.h' | sed 's#^\./##' | sort | while read -r file; do
  grep -n '^#include "' "$file" | sed "s#^#$file:#"
done | awk -v order="$order" '
  BEGIN { n = split(order, names, " "); for (i = 1; i <= n; i++) rank[names[i]] = i }
  {
    split($0, part, ":"); file = part[1]; line = part[2]
    split(file, dirs, "/"); from = dirs[1]
    match($0, /#include "[^"]*"/); target = substr($0, RSTART + 10, RLENGTH - 11)
    split(target, tdirs, "/"); to = tdirs[1]
    if (!(to in rank)) next
    bad = ""
    if (!(from in rank)) bad = "a file outside the layers"
    else if (rank[to] > rank[from]) bad = to " is above " from
    else if (target ~ /^platform\/headless\// && file !~ /^platform\/headless\//) bad = "the headless backend is for tests and tools"
    else if (target ~ /^platform\/sdl\// && file !~ /^platform\/sdl\// && file != "app/main.cpp" &&
             !(target == "platform/sdl/input_map.h" && file ~ /^platform\/web\//))
      bad = "only main sees the SDL backend"
    if (bad != "") { print "src/" file ":" line ": includes " target ": " bad; failed = 1 }
  }
  END { exit failed }' || layers_ok=1
system_ok=0
find . \( -name '*.cpp' -o -name '*.h' \) ! -path './platform/*' | sed 's#^\./##' | sort |
  while read -r file; do
    grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(unistd\.h|fcntl\.h|dirent\.h|spawn\.h|sys/[^>]*)>' "$file" |
      sed -E "s#^([0-9]+):.*<([^>]*)>.*#src/$file:\1: includes <\2>: only src/platform calls the system#"
  done | grep . && system_ok=1
exit $((layers_ok | system_ok))

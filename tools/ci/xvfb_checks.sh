#!/usr/bin/env bash
# The real window under Xvfb, one check after another (each picks a free display): the
# walk through every screen, each language's copy with its words, and the full screen
# under a window manager with F2's box and the saved-file notice. A check that lacks its
# tools says so and is skipped (exit 77); any other failure fails the step.
# Usage: tools/ci/xvfb_checks.sh [build directory]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
status=0
for check in xvfb_walk xvfb_editions xvfb_fullscreen; do
  echo "== $check"
  "$here/../../tests/app/$check.sh" "$build"
  code=$?
  if [[ $code -eq 77 ]]; then
    echo "$check: skipped"
  elif [[ $code -ne 0 ]]; then
    echo "$check: failed ($code)"
    status=1
  fi
done
exit $status

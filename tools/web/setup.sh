#!/usr/bin/env bash
# Installs what the browser edition's build and tests need on Debian 12, when missing:
# Debian's emscripten (with the acorn its optimiser loads), terser, chromium and zopfli, and the
# browser driver of the tests from npm.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
"$root/tools/setup-debian.sh" emscripten node-acorn node-terser chromium zopfli
# Installed again when the lock has changed since (a new test dependency), not only when absent.
modules="$root/tests/web/node_modules"
if [ "${1:-}" != "--build-only" ] && { [ ! -d "$modules/playwright-core" ] ||
    [ "$root/tests/web/package-lock.json" -nt "$modules/.package-lock.json" ]; }; then
  command -v npm >/dev/null || { echo "setup: npm is missing (Node.js 18 or newer)" >&2; exit 1; }
  # Playwright must not fetch a browser of its own: the tests drive Debian's chromium.
  (cd "$root/tests/web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
fi

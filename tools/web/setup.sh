#!/usr/bin/env bash
# Installs what the browser edition's build and tests need on Debian 12, when missing:
# Debian's emscripten (with the acorn its optimiser loads), chromium and zopfli, and the
# browser driver of the tests from npm.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
packages=(emscripten node-acorn chromium zopfli)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ "${1:-}" != "--build-only" ] && [ ! -d "$root/tests/web/node_modules/playwright-core" ]; then
  command -v npm >/dev/null || { echo "setup: npm is missing (Node.js 18 or newer)" >&2; exit 1; }
  # Playwright must not fetch a browser of its own: the tests drive Debian's chromium.
  (cd "$root/tests/web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
fi

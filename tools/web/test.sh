#!/usr/bin/env bash
# The browser edition's tests: sets up what they need, builds the site and runs them in
# headless Chromium. Needs the desktop build (BACSIM_HOST_BUILD, default build/) for the
# reference frames and the native decoder timing; .ci/run calls this after ./test.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
host="${BACSIM_HOST_BUILD:-$root/build}"
"$root/tools/web/setup.sh"
"$root/tools/web/build.sh"
cmake --build "$host" --target bacsim-web-replay bacsim-decode-timing
echo "== The decoder's tests as wasm (Node.js)"
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"  # emcc's optimiser needs acorn
cmake --build "$root/build-web/wasm" -j"${BACSIM_JOBS:-$(nproc)}" --target imaging_pcx_test
(cd "$host" && node --no-experimental-fetch "$root/build-web/wasm/tests/imaging_pcx_test.js")
echo "== Browser tests (headless Chromium)"
cd "$root/tests/web"
node --test --test-concurrency=1

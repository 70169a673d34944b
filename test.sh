#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds bacsim and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup-debian.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j"$(nproc)"
bench/smoke.sh build

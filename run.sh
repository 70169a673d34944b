#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds bacsim and starts it.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup-debian.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
exec build/bacsim

#!/usr/bin/env bash
# The long soak: 20,000 random user events across every screen (CI runs 5,000 inside the
# ordinary tests). The seed is printed; give it back to replay a failure.
#   SOAK_EVENTS=20000 SOAK_SEED=20240611 tools/ci/soak.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${SOAK_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target reliability_soak_test
BACSIM_SOAK_EVENTS=${SOAK_EVENTS:-20000} BACSIM_SOAK_SEED=${SOAK_SEED:-20240611} \
  "$build/tests/reliability/reliability_soak_test"

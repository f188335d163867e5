#!/usr/bin/env bash
# Builds the project. Usage: scripts/build.sh [build-folder] [sanitizers]
# e.g. scripts/build.sh build-asan address,undefined
# TVORNEL_TEST_HOOKS=ON (as scripts/test.sh sets it) builds the test hooks in.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:-build}"
sanitize="${2:-}"
jobs="$(nproc 2>/dev/null || echo 4)"
cmake -S "$top" -B "$top/$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVORNEL_SANITIZE="$sanitize" \
  -DTVORNEL_TEST_HOOKS="${TVORNEL_TEST_HOOKS:-OFF}" >/dev/null
cmake --build "$top/$folder" -j"$jobs"

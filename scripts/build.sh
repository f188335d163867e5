#!/usr/bin/env bash
# Builds the project. Usage: scripts/build.sh [build-folder] [sanitizers]
# e.g. scripts/build.sh build-asan address,undefined
# A new folder is configured as RelWithDebInfo; a configured one keeps its
# build type, and its sanitizers and test hooks unless they are given.
# TVORNEL_TEST_HOOKS=ON (as scripts/test.sh sets it) builds the test hooks in.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:-build}"
jobs="$(nproc 2>/dev/null || echo 4)"
cache="$top/$folder/CMakeCache.txt"

options=()
if [[ -f "$cache" ]]; then
  type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$cache")"
  # The project's own default when the cache holds none.
  echo "Building $folder as ${type:-RelWithDebInfo}, the build type it is configured with"
else
  options+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  echo "Building $folder as RelWithDebInfo"
fi
if [[ $# -ge 2 ]]; then options+=(-DTVORNEL_SANITIZE="$2"); fi
if [[ -n "${TVORNEL_TEST_HOOKS:-}" ]]; then options+=(-DTVORNEL_TEST_HOOKS="$TVORNEL_TEST_HOOKS"); fi

cmake -S "$top" -B "$top/$folder" "${options[@]}" >/dev/null
cmake --build "$top/$folder" -j"$jobs"

#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
# Usage: scripts/test.sh [build-folder] [sanitizers]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:-build}"
sanitize="${2:-}"
bash "$top/scripts/install-deps.sh"
TVORNEL_TEST_HOOKS=ON bash "$top/scripts/build.sh" "$folder" "$sanitize"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1 suppressions=$top/tests/tsan.supp}"
cd "$top/$folder"
ctest --output-on-failure -j"$(nproc 2>/dev/null || echo 4)"

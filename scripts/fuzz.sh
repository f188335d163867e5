#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer +
# UndefinedBehaviorSanitizer and runs each for a bounded time, starting from
# the seed corpus in tests/fuzz/corpus/<target>.
# Usage: scripts/fuzz.sh [seconds per target, default 60]
# Exit status 1 when a target crashed, leaked or hung: the input is kept in
# build-fuzz/artifacts/<target>/ and printed (base64) at the end.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
folder="$top/build-fuzz"
targets=(command_intake device_reports keypad_reports)
jobs="$(nproc 2>/dev/null || echo 4)"

bash "$top/scripts/install-deps.sh"
CC=clang CXX=clang++ cmake -S "$top" -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTVORNEL_SANITIZE=address,undefined -DTVORNEL_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$folder" -j"$jobs" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=()
for target in "${targets[@]}"; do
  work="$folder/corpus/$target"        # what the run adds; the seeds stay as committed
  artifacts="$folder/artifacts/$target"
  rm -rf "$artifacts"
  mkdir -p "$work" "$artifacts"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$artifacts/")
  if [ -f "$top/tests/fuzz/$target.dict" ]; then options+=(-dict="$top/tests/fuzz/$target.dict"); fi
  echo "fuzz: $target for ${seconds}s"
  if ! (cd "$folder" && "$folder/bin/fuzz_$target" "${options[@]}" \
          "$work" "$top/tests/fuzz/corpus/$target"); then
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  for target in "${failed[@]}"; do
    for input in "$folder/artifacts/$target"/*; do
      [ -f "$input" ] || continue
      echo "fuzz: $target failed on $input (base64):"
      base64 -w0 "$input"; echo
    done
  done
  exit 1
fi
echo "fuzz: every target ran clean"

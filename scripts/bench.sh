#!/usr/bin/env bash
# Installs what is missing, builds, and runs the benchmark: the bridge's
# throughput and latency next to the bare WebSocket transport, as one table.
# Usage: scripts/bench.sh [--quick]   (build folder: $TVORNEL_BUILD, default build)
# Exit status: 0 all ran clean, 1 a run lost, reordered or changed a message,
# 2 a part of the bridge could not be measured.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/scripts/install-deps.sh"
folder="${TVORNEL_BUILD:-build}"
# Measured without sanitizers, whatever the folder was configured with.
bash "$top/scripts/build.sh" "$folder" ""
exec "$top/$folder/bin/tvornel_bench" "$@"

#!/usr/bin/env bash
# Installs what is missing, builds, and starts the bridge on the simulated SDK
# (server role on 127.0.0.1:40000 by default; settings in build/bin/config.ini,
# options on the command line, e.g. scripts/run.sh -port 41000).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/scripts/install-deps.sh"
bash "$top/scripts/build.sh" build
mkdir -p "$top/build/bin/log"
exec "$top/build/bin/TVornel" "$@"

#!/usr/bin/env bash
# Installs the Debian packages needed to build, test, fuzz and benchmark the project.
# Skips what is already present; runs apt-get update at most once.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qtbase5-dev qtbase5-dev-tools libqt5websockets5-dev
  nlohmann-json3-dev liblog4cplus-dev
  libgtest-dev googletest
  python3 python3-pytest python3-websockets
  locales  # locale sources: a test builds a locale that writes decimals with a comma
  clang libclang-rt-dev  # the fuzz targets: clang with its libFuzzer and sanitizer runtimes
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"

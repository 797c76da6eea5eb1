#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and benchmarking Tessaly need.
# A quick no-op when everything is present.
set -euo pipefail

packages=(
  build-essential
  cmake
  g++
  make
  pkg-config
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  libgl1-mesa-dev
  libglu1-mesa-dev
  libegl-dev
  libegl-mesa0
  libgl1-mesa-dri
  libjpeg62-turbo-dev
  libjpeg-turbo-progs
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then
  if command -v sudo >/dev/null; then
    sudo="sudo"
  else
    echo "Missing packages (${missing[*]}); run this script as root." >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"

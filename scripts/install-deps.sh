#!/usr/bin/env bash
# Installs every Debian 12 package Pogovale needs to build, run and test.
# Idempotent: packages already present are skipped, so a second run is quick.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libepoxy-dev libegl-dev libgles-dev libgl1-mesa-dri
  libbox2d-dev libopenal-dev libopenal1 libasound2-dev
  nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev libssl-dev libpcre2-dev
  libcereal-dev libpugixml-dev zlib1g-dev
  libfmt-dev libcli11-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev libtweeny-dev
  xvfb xauth desktop-file-utils time python3
  xdotool
  clang-14 libclang-rt-14-dev
  fonts-noto-core fonts-noto-cjk fonts-thai-tlwg
  libthai-dev
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
  else
    echo "install-deps: not root and sudo is missing; install as root: ${missing[*]}" >&2
    exit 1
  fi
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"

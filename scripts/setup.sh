#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, test and run.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang clang-format git
  libclang-rt-14-dev  # libFuzzer and the sanitizer runtimes of clang (only recommended by clang)
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev libvorbis-dev
  libgl1-mesa-dev libgl1-mesa-dri libpng-dev fonts-dejavu-core
  libsqlite3-dev nlohmann-json3-dev libbullet-dev librecast-dev espeak-ng vorbis-tools libcurl4-openssl-dev
  libtinygltf-dev libsimdjson-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

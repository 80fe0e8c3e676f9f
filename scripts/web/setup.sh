#!/usr/bin/env bash
# Installs what the browser build needs from Debian: the WebAssembly compiler, node,
# the headless browser and the DevTools client its test drives it with.
set -euo pipefail
PACKAGES=(emscripten nodejs node-ws chromium dpkg-dev cmake ninja-build tcl fonts-dejavu-core)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A node from elsewhere satisfies the node package.
if command -v node >/dev/null; then
  missing=("${missing[@]/nodejs/}")
fi
missing=($(printf '%s\n' "${missing[@]}" | grep -v '^$' || true))
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

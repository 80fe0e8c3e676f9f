#!/usr/bin/env bash
# Builds the browser build into DIR (default build-web/game): game_web.html (the page,
# with its .js, .wasm and .data) and game.js (the same game under node, for scripts).
# Further arguments go to CMake (for example -DCMAKE_CXX_COMPILER_LAUNCHER=ccache).
set -euo pipefail
cd "$(dirname "$0")/../.."
dir="${1:-build-web/game}"
shift || true
export NODE_PATH=/usr/share/nodejs
deps="$(cd build-web/deps/prefix 2>/dev/null && pwd || true)"
[ -n "${GAME_WEB_DEPS:-}" ] && deps="$GAME_WEB_DEPS"
cmake -S . -B "$dir" -G Ninja -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch" \
  -DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCH=OFF \
  -DGAME_WEB_DEPS="$deps" "$@" >/dev/null
cmake --build "$dir" -j "${JOBS:-$(nproc)}" --target game game_web

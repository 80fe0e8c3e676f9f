#!/usr/bin/env bash
# Sets up, builds the game for the browser (WebAssembly, WebGL2) and serves it on
# 127.0.0.1. The libraries are built once from Debian's source packages into
# build-web/deps; the game from the same sources as the desktop build, into build-web/game.
#   bash scripts/web.sh            build and serve on http://127.0.0.1:8080/
#   bash scripts/web.sh --build    build only
#   PORT=9000 bash scripts/web.sh  another port
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web/setup.sh
export NODE_PATH=/usr/share/nodejs
bash scripts/web/deps.sh build-web/deps
bash scripts/web/build.sh build-web/game
[ "${1:-}" = "--build" ] && exit 0
exec node scripts/web/serve.mjs build-web/game "${PORT:-8080}"

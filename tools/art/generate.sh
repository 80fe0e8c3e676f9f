#!/usr/bin/env bash
# Rebuilds every model under content/models (or under the directory given) with Blender headless.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$here/../../content/models}"
shift || true
blender -b --factory-startup --python "$here/generate.py" -- "$out" "$@"
# Models written without Blender.
if [ "$#" -eq 0 ] || printf '%s\n' "$@" | grep -qx 'door_swing\|props/door_swing'; then
    python3 "$here/door_swing.py" "$out"
fi

#!/usr/bin/env bash
# Rebuilds every model under content/models (or under the directory given) with Blender headless.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$here/../../content/models}"
shift || true
exec blender -b --factory-startup --python "$here/generate.py" -- "$out" "$@"

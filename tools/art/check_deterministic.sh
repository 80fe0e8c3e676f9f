#!/usr/bin/env bash
# Builds every model twice into scratch directories and checks that both runs give the same
# bytes, and that they match the committed files under content/models.
# Skips (exit 0) when blender is not installed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
committed="$here/../../content/models"
if ! command -v blender >/dev/null 2>&1; then
    echo "blender not installed: model determinism check skipped"
    exit 0
fi
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for run in a b; do
    "$here/generate.sh" "$scratch/$run" >"$scratch/$run.log" 2>&1 || { cat "$scratch/$run.log"; exit 1; }
done
sums() { (cd "$1" && find . -name '*.glb' | LC_ALL=C sort | xargs sha256sum); }
if ! diff <(sums "$scratch/a") <(sums "$scratch/b"); then
    echo "two generator runs gave different files" >&2
    exit 1
fi
if ! diff <(sums "$scratch/a") <(sums "$committed"); then
    echo "committed models differ from a fresh generator run: run tools/art/generate.sh and commit" >&2
    exit 1
fi
echo "models are deterministic and up to date ($(sums "$scratch/a" | wc -l) files)"

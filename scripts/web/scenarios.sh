#!/usr/bin/env bash
# Plays the scenario scripts with the WebAssembly build under node, as ctest plays
# them with the desktop build: each must pass.
#   bash scripts/web/scenarios.sh [BUILD_DIR] [SCRIPT...]   (default: every script)
set -uo pipefail
cd "$(dirname "$0")/../.."
dir="${1:-build-web/game}"
shift || true
scripts=("$@")
[ ${#scripts[@]} -eq 0 ] && scripts=(tests/scenarios/*.script)
out="$dir/scenarios"
rm -rf "$out" && mkdir -p "$out"
run_one() {
  local script="$1" dir="$2" out="$3" name
  name=$(basename "$script" .script)
  if node --no-experimental-fetch "$dir/game.js" run --headless --script "$script" --content content \
    --data-dir "$out/$name.data" --fresh >"$out/$name.log" 2>&1; then
    echo "passed $name"
  else
    echo "FAILED $name (log: $out/$name.log)"
    tail -5 "$out/$name.log" | sed 's/^/    /'
  fi
}
export -f run_one
printf '%s\n' "${scripts[@]}" | xargs -P "${JOBS:-$(nproc)}" -I{} bash -c 'run_one "$@"' _ {} "$dir" "$out" | tee "$out/summary.txt"
passed=$(grep -c '^passed' "$out/summary.txt" || true)
failed=$(grep -c '^FAILED' "$out/summary.txt" || true)
echo "web scenarios: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ (or $FUZZ_BUILD_DIR) and runs
# each on its seed corpus in fuzz/corpus/<target>/ for FUZZ_SECONDS seconds (default 10),
# FUZZ_JOBS targets at a time (default 2). New inputs and any crash go to
# $FUZZ_WORK_DIR (default build-fuzz/runs); the seed corpora are only read.
# FUZZ_CMAKE_ARGS adds configure options (a compiler launcher, say).
# Exit status 1 when a target found a crash, a leak or a timeout.
#   FUZZ_SECONDS=600 FUZZ_JOBS=4 bash scripts/fuzz.sh            # every target, longer
#   FUZZ_SECONDS=600 bash scripts/fuzz.sh glb_reader_fuzz        # only the named ones
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${FUZZ_BUILD_DIR:-build-fuzz}"
seconds="${FUZZ_SECONDS:-10}"
jobs="${FUZZ_JOBS:-2}"
work="${FUZZ_WORK_DIR:-$dir/runs}"
CC=clang CXX=clang++ bash scripts/build.sh "$dir" -DGAME_BUILD_FUZZ=ON -DGAME_BUILD_TESTS=OFF \
  -DGAME_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo ${FUZZ_CMAKE_ARGS:-}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for c in fuzz/corpus/*/; do targets+=("$(basename "$c")"); done
fi
mkdir -p "$work"
# Leaks inside third-party libraries are not the game's.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
run_one() {
  local t="$1" dict=()
  mkdir -p "$work/$t"
  # Dictionaries of the formats' keys: the scene targets share one, the model reader has its own.
  case "$t" in
    scene_*) dict=(-dict=fuzz/scene.dict) ;;
    glb_reader_fuzz) dict=(-dict=fuzz/glb.dict) ;;
  esac
  if "$dir/fuzz/$t" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
      "${dict[@]}" -artifact_prefix="$work/$t-" "$work/$t" "fuzz/corpus/$t" >"$work/$t.log" 2>&1; then
    echo "$t: $(grep -m1 '^stat::number_of_executed_units' "$work/$t.log" | awk '{print $2}') runs, no findings"
  else
    echo "$t: FOUND A PROBLEM (see $work/$t.log and $work/$t-*)"
    grep -m3 -E '^==[0-9]+==ERROR|^SUMMARY|runtime error' "$work/$t.log" || tail -5 "$work/$t.log"
    return 1
  fi
}
failed=0
pids=()
for t in "${targets[@]}"; do
  run_one "$t" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || failed=1; done
exit "$failed"

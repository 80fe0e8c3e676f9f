#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite (unit, scenario and screenshot
# tests; the screenshot tests draw into a virtual X display).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
dir="${BUILD_DIR:-build}"
bash scripts/build.sh "$dir" -DGAME_BUILD_TESTS=ON "$@"
export LIBGL_ALWAYS_SOFTWARE=1
[ -f tests/lsan.supp ] && export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
xvfb-run -a -s "-screen 0 1280x720x24" ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$(nproc)" ${CTEST_ARGS:-}

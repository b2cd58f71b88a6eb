#!/usr/bin/env bash
# Sets up, builds and runs every test. `scripts/test.sh --sanitize` does the
# same in build-asan/ with the address and undefined-behaviour sanitizers.
# Further arguments go to ctest (for example -L tessellor).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

cmake_args=()
if [ "${1:-}" = "--sanitize" ]; then
    shift
    export PAGEMOOR_BUILD_DIR="${PAGEMOOR_BUILD_DIR:-build-asan}"
    cmake_args+=(-DPAGEMOOR_SANITIZE=ON -DPAGEMOOR_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo)
    export ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}"
fi
bash scripts/build.sh "${cmake_args[@]}"
build_dir="${PAGEMOOR_BUILD_DIR:-build}"

# Widget tests run offscreen; web-engine tests need a display and a session bus.
# Every test must pass on its first run: there is no second try.
xvfb-run -a -s "-screen 0 1600x1200x24" \
    dbus-run-session -- \
    ctest --test-dir "$build_dir" --output-on-failure -j "${PAGEMOOR_TEST_JOBS:-$(nproc)}" "$@"

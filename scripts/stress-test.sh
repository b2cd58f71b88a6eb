#!/usr/bin/env bash
# Shakes out flaky tests before they land: runs the chosen tests again and
# again, each until it fails, while CPU workers keep the machine busier than
# it has cores. A test that fails one time in ten under load fails CI one
# time in ten.
#
#   scripts/stress-test.sh [-n RUNS] [-l WORKERS] [ctest arguments]
#
#   scripts/stress-test.sh -R test_reader_state_end_to_end
#   scripts/stress-test.sh -n 20 -L 'windows|account'     # the end-to-end tests
#   scripts/stress-test.sh -n 5 -l 0 -R test_library_web   # repeated, no load
#
# -n RUNS     each test runs until it fails, at most RUNS times (default 10)
# -l WORKERS  stress-ng CPU workers beside the tests (default twice the cores)
# Further arguments go to ctest (-R, -L, -E, -j ...). It runs the tests of an
# existing build (PAGEMOOR_BUILD_DIR, default build/) on a display of its own,
# as scripts/test.sh does, and ends with ctest's exit status.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

runs=10
workers=$((2 * $(nproc)))
# Its own options come first; the rest goes to ctest as it stands.
while [ $# -ge 2 ]; do
    case "$1" in
    -n) runs="$2" ;;
    -l) workers="$2" ;;
    *) break ;;
    esac
    shift 2
done

build_dir="${PAGEMOOR_BUILD_DIR:-build}"
if [ ! -f "$build_dir/CTestTestfile.cmake" ]; then
    echo "No tests in $build_dir: build first (scripts/build.sh)." >&2
    exit 2
fi
if [ "$workers" -gt 0 ] && ! command -v stress-ng >/dev/null; then
    bash scripts/setup.sh
fi

load_pid=
stop_load() {
    if [ -n "$load_pid" ]; then
        kill "$load_pid" 2>/dev/null || true
        wait "$load_pid" 2>/dev/null || true
    fi
}
trap stop_load EXIT
if [ "$workers" -gt 0 ]; then
    # Bounded in time as well, should this script be killed without its trap.
    stress-ng --cpu "$workers" --timeout 6h --quiet &
    load_pid=$!
fi

started=$(date +%s)
status=0
xvfb-run -a -s "-screen 0 1600x1200x24" \
    dbus-run-session -- \
    ctest --test-dir "$build_dir" --output-on-failure --repeat "until-fail:$runs" \
    -j "${PAGEMOOR_TEST_JOBS:-$(nproc)}" "$@" || status=$?
echo "Each test up to $runs runs beside $workers CPU workers on $(nproc) cores:" \
    "$(($(date +%s) - started)) s, ctest exit status $status."
exit "$status"

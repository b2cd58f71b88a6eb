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
#   scripts/stress-test.sh -n 24 -p 8 -R '^test_workbook_end_to_end$'
#
# -n RUNS     each test runs until it fails, at most RUNS times (default 10)
# -l WORKERS  stress-ng CPU workers beside the tests (default twice the cores)
# -p COPIES   runs COPIES copies of each chosen test side by side, one chosen
#             test after the other, RUNS runs in all: a rare fault shows in
#             minutes where one run after the other takes an hour. Each copy
#             has a display, a temporary folder and a log of its own.
# Further arguments go to ctest (-R, -L, -E, -j ...). It runs the tests of an
# existing build (PAGEMOOR_BUILD_DIR, default build/) on a display of its own,
# as scripts/test.sh does, and ends with ctest's exit status.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

runs=10
copies=1
workers=$((2 * $(nproc)))
# Its own options come first; the rest goes to ctest as it stands.
while [ $# -ge 2 ]; do
    case "$1" in
    -n) runs="$2" ;;
    -l) workers="$2" ;;
    -p) copies="$2" ;;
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
if [ "$copies" -gt 1 ]; then
    # The chosen tests' commands and settings, as ctest would run them.
    tests_json="$(mktemp)"
    trap 'stop_load; rm -f "$tests_json"' EXIT
    ctest --test-dir "$build_dir" --show-only=json-v1 "$@" >"$tests_json"
    # Absolute: each copy runs in its test's working folder, and its
    # temporary folder and screenshots belong beside its log.
    logs="$(cd "$build_dir" && pwd)/stress-logs/$(date +%Y%m%d-%H%M%S)"
    mkdir -p "$logs"
    per_copy=$(( (runs + copies - 1) / copies ))
    while IFS=$'\t' read -r name; do
        echo "$name: $copies copies side by side, $per_copy runs each"
        pids=()
        for copy in $(seq "$copies"); do
            (
                for run in $(seq "$per_copy"); do
                    log="$logs/$name.$copy.$run.log"
                    python3 - "$tests_json" "$name" "$logs/$name.$copy.$run" >"$log" 2>&1 <<'PY' || { echo "$name copy $copy run $run FAILED: $log"; exit 1; }
import json, os, subprocess, sys
tests = {t["name"]: t for t in json.load(open(sys.argv[1]))["tests"]}
test = tests[sys.argv[2]]
props = {p["name"]: p["value"] for p in test.get("properties", [])}
env = dict(os.environ)
for entry in props.get("ENVIRONMENT", []):
    key, _, value = entry.partition("=")
    env[key] = value
# A folder of the copy's own for its runs and its screenshots.
env["TMPDIR"] = sys.argv[3] + ".tmp"
env["PAGEMOOR_TEST_ARTIFACTS"] = sys.argv[3] + ".artifacts"
os.makedirs(env["TMPDIR"], exist_ok=True)
try:
    result = subprocess.run(test["command"], cwd=props.get("WORKING_DIRECTORY"), env=env,
                            timeout=props.get("TIMEOUT", 1500))
except subprocess.TimeoutExpired:
    print("timed out", flush=True)
    sys.exit(1)
sys.exit(result.returncode)
PY
                done
            ) &
            pids+=($!)
        done
        for pid in "${pids[@]}"; do
            wait "$pid" || status=1
        done
    done < <(python3 -c 'import json, sys; [print(t["name"]) for t in json.load(open(sys.argv[1]))["tests"]]' "$tests_json")
    echo "Each test $runs runs in $copies copies beside $workers CPU workers on $(nproc) cores:" \
        "$(($(date +%s) - started)) s, status $status (logs in $logs)."
    exit "$status"
fi
xvfb-run -a -s "-screen 0 1600x1200x24" \
    dbus-run-session -- \
    ctest --test-dir "$build_dir" --output-on-failure --repeat "until-fail:$runs" \
    -j "${PAGEMOOR_TEST_JOBS:-$(nproc)}" "$@" || status=$?
echo "Each test up to $runs runs beside $workers CPU workers on $(nproc) cores:" \
    "$(($(date +%s) - started)) s, ctest exit status $status."
exit "$status"

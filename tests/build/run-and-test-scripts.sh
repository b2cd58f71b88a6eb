#!/usr/bin/env bash
# The quick-start commands, run with stand-ins for the build and the display:
# scripts/run.sh builds the application alone and starts it, scripts/test.sh
# builds the whole tree and runs the tests. Each stand-in records its call.
set -euo pipefail
source_dir="$1"
mkdir -p "$TMPDIR"
work="$(mktemp -d "$TMPDIR/scripts.XXXXXX")"
trap 'rm -rf "$work"' EXIT
bin="$work/bin"
build="$work/build"
mkdir -p "$bin" "$build"
: > "$build/build.ninja" # configured already

stand_in() { # name, body
    printf '#!/bin/sh\n%s\n' "$2" > "$bin/$1"
    chmod +x "$bin/$1"
}
# Every package is there: nothing is installed.
stand_in dpkg-query "printf 'install ok installed'"
stand_in cmake "printf '%s\n' \"cmake \$*\" >> '$work/calls'"
stand_in xvfb-run "printf '%s\n' \"xvfb-run \$*\" >> '$work/calls'"
printf '#!/bin/sh\nprintf "%%s\\n" "pagemoor $*" >> "%s/calls"\n' "$work" > "$build/pagemoor"
chmod +x "$build/pagemoor"

run() { # script, arguments...
    : > "$work/calls"
    env -i PATH="$bin:/usr/bin:/bin" HOME="$work" DISPLAY=:0 PAGEMOOR_BUILD_DIR="$build" PAGEMOOR_JOBS=2 \
        bash "$source_dir/scripts/$1" "${@:2}"
}
fail() { echo "FAIL: $*"; echo "calls:"; cat "$work/calls"; exit 1; }

run run.sh --version
grep -qx "cmake --build $build -j 2 --target pagemoor" "$work/calls" || fail "run.sh does not build the application alone"
grep -qx "pagemoor --version" "$work/calls" || fail "run.sh does not start the application with its arguments"
[ "$(grep -c '^cmake --build' "$work/calls")" = 1 ] || fail "run.sh builds more than once"

run test.sh -L base
grep -qx "cmake --build $build -j 2" "$work/calls" || fail "test.sh does not build the whole tree"
grep -q "^xvfb-run .* ctest --test-dir $build .* -L base$" "$work/calls" || fail "test.sh does not run the tests"
echo "run.sh builds the application alone; test.sh builds and runs everything"

#!/usr/bin/env bash
# Builds the benchmarks in their own configuration: build-bench/ (or the folder
# in PAGEMOOR_BUILD_DIR), Release, without the tests. The programs land in
# build-bench/bench/ and are run by hand.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export PAGEMOOR_BUILD_DIR="${PAGEMOOR_BUILD_DIR:-build-bench}"
exec bash "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release -DPAGEMOOR_BUILD_TESTS=OFF -DPAGEMOOR_BUILD_BENCH=ON

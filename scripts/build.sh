#!/usr/bin/env bash
# Installs what is missing, then configures and builds into build/ (or the
# folder in PAGEMOOR_BUILD_DIR). Extra arguments go to CMake's configure step.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/setup.sh

build_dir="${PAGEMOOR_BUILD_DIR:-build}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-10G}"

if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja "$@"
elif [ $# -gt 0 ]; then
    cmake -S . -B "$build_dir" "$@"
fi
cmake --build "$build_dir" -j "${PAGEMOOR_JOBS:-$(nproc)}"

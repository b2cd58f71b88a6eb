#!/usr/bin/env bash
# Installs what is missing, then configures and builds into build/ (or the
# folder in PAGEMOOR_BUILD_DIR). Extra arguments go to CMake's configure step.
# PAGEMOOR_BUILD_TARGET builds that target alone (with what it needs) instead
# of the whole tree.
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
# A header that is new since the last build (a pull, a rebase) is not among
# the inputs CMake's moc step of its library knows of, and the library would
# link without its meta-object code: the moc steps then run once more.
headers="$(git ls-files -co --exclude-standard -- '*.h' 2>/dev/null | sort | md5sum)"
if [ -f "$build_dir/.headers" ] && [ "$(cat "$build_dir/.headers")" != "$headers" ]; then
    find "$build_dir" -path '*_autogen/timestamp' -delete
fi
printf '%s\n' "$headers" >"$build_dir/.headers"
target=()
[ -z "${PAGEMOOR_BUILD_TARGET:-}" ] || target=(--target "$PAGEMOOR_BUILD_TARGET")
cmake --build "$build_dir" -j "${PAGEMOOR_JOBS:-$(nproc)}" "${target[@]}"

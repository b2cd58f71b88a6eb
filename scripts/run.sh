#!/usr/bin/env bash
# Sets up, builds and starts Pagemoor on its embedded platform. Only the
# application is built (scripts/test.sh builds the test programs).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
PAGEMOOR_BUILD_TARGET=pagemoor bash scripts/build.sh
app="${PAGEMOOR_BUILD_DIR:-build}/pagemoor"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Pagemoor inside a virtual X server." >&2
    exec xvfb-run -a -s "-screen 0 1600x1200x24" "$app" "$@"
fi
exec "$app" "$@"

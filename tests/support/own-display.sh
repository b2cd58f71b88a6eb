#!/usr/bin/env bash
# Runs one test on an X display of its own: its windows, pointer and keyboard
# focus are not shared with any other test, so display tests can run side by
# side. The X server picks a free display number itself (-displayfd), so two
# tests starting at once never race for one.
#
#   own-display.sh <test program> [arguments]
set -uo pipefail

# The test's own temporary folder does not exist before its first run.
mkdir -p "${TMPDIR:-/tmp}"
folder="$(mktemp -d "${TMPDIR:-/tmp}/display.XXXXXX")"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset \
    3>"$folder/number" 2>"$folder/xvfb.log" &
server=$!
stop_server() {
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$folder"
}
trap stop_server EXIT

# The server writes its number once it accepts clients.
for _ in $(seq 300); do
    if grep -q '^[0-9]\+$' "$folder/number" 2>/dev/null; then
        break
    fi
    if ! kill -0 "$server" 2>/dev/null; then
        echo "own-display: the X server did not start:" >&2
        cat "$folder/xvfb.log" >&2
        exit 1
    fi
    sleep 0.1
done
if ! grep -q '^[0-9]\+$' "$folder/number" 2>/dev/null; then
    echo "own-display: the X server gave no display number within 30 s" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$folder/number")"

"$@"

#!/bin/sh
# Opens the app in a window, or explains what to do when there is no display.
BIN="$1"; shift
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: run 'make demo' for a scripted headless tour (screenshots and dumps in demo-out/)." >&2
    exit 1
fi
exec "$BIN" "$@"

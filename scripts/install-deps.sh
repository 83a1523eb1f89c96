#!/bin/sh
# Installs every Debian package the build, the tests, the fuzzers (clang's
# libFuzzer) and the window need.
# Idempotent: packages already present are skipped, and the package lists are
# refreshed at most once per run.
set -eu

PKGS="build-essential cmake pkg-config git ca-certificates
libsdl2-dev libsdl2-ttf-dev fonts-sil-andika fonts-dejavu-core
libturbojpeg0-dev libpng-dev libvorbis-dev libebur128-dev libcurl4-openssl-dev libzip-dev libv4l-dev libdbus-1-dev
nlohmann-json3-dev libsqlite3-dev sqlite3 libcpp-httplib-dev libssl-dev openssl
libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth chromium dbus-daemon
nginx-light zip unzip libjpeg-turbo-progs curl sox
clang-14 libclang-rt-14-dev"

if [ "${WITH_TOOLS:-0}" = 1 ]; then
    # Only the asset generators need these; the app and its tests do not.
    PKGS="$PKGS python3 python3-pil python3-numpy festival festvox-us-slt-hts sox"
fi

if [ "${WITH_CONTENT:-0}" = 1 ]; then
    # The content tool (tools/make_content.py) that builds the sample pack:
    # the Tux Paint stamps, the festival voice, sox and the drawing kit's
    # Python packages. The build runs it when the pack is missing.
    PKGS="$PKGS python3 python3-pil python3-numpy festival festvox-us-slt-hts sox tuxpaint-stamps-default"
fi

if [ "${WITH_WEB:-0}" = 1 ]; then
    # The browser build (make web): Debian's emscripten with its Node, the
    # source-package tools apt-get source needs, tclsh for SQLite's
    # amalgamation, and Python's WebSocket client for driving Chromium
    # (make test-web).
    PKGS="$PKGS emscripten nodejs dpkg-dev tcl python3 python3-websocket"
fi

missing=""
for p in $PKGS; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

SUDO=""
if [ "$(id -u)" != 0 ]; then
    if command -v sudo >/dev/null 2>&1; then SUDO=sudo; else
        echo "install-deps: missing packages:$missing (run as root to install them)" >&2
        exit 1
    fi
fi
echo "install-deps: installing$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=600 update -q
# shellcheck disable=SC2086
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends $missing

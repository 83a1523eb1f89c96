#!/bin/sh
# make web: the libraries once (scripts/web/build-libs.sh), then the app with
# the same CMake project and the browser toolchain into $1 (build-web),
# compiled in batches (VP_UNITY: the desktop's main build checks each file
# alone).
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
OUT=${1:-build-web}
. "$HERE/env.sh"
"$HERE/build-libs.sh"
if [ ! -f "$OUT/CMakeCache.txt" ]; then
    reuse=""
    [ -f "$ROOT/build/bucket/Data.zip" ] && reuse="-DVP_CONTENT_REUSE=$ROOT/build/bucket"
    cmake -S "$ROOT" -B "$OUT" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/web-toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DVP_WEB_PREFIX="$VP_WEB_PREFIX" -DVP_UNITY=ON $reuse
fi
cmake --build "$OUT" -j "${JOBS:-4}"

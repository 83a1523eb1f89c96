#!/bin/sh
# Builds the browser build's libraries from their Debian source packages
# (scripts/web/fetch-sources.sh) into $VP_WEB_LIBS/prefix, once: each library
# leaves a stamp and is skipped after that. Independent chains build side by
# side.
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
. "$HERE/env.sh"
JOBS=${JOBS:-4}
SRC="$VP_WEB_LIBS/src"
OBJ="$VP_WEB_LIBS/obj"
LOGS="$VP_WEB_LIBS/logs"
PREFIX="$VP_WEB_PREFIX"
TOOLCHAIN="$ROOT/cmake/web-toolchain.cmake"
mkdir -p "$OBJ" "$LOGS" "$PREFIX/lib" "$PREFIX/include"

"$HERE/fetch-sources.sh" "$VP_WEB_LIBS" >"$LOGS/fetch.log" 2>&1 || { cat "$LOGS/fetch.log"; exit 1; }

srcdir() { ls -d "$SRC/$1"-*/ | head -n 1; }
done_() { [ -f "$PREFIX/.built-$1" ]; }
mark() { touch "$PREFIX/.built-$1"; }

# CMake libraries: name, source package, options.
cm() {
    name=$1 pkg=$2
    shift 2
    done_ "$name" && return 0
    echo "web libs: $name"
    cmake -S "$(srcdir "$pkg")" -B "$OBJ/$name" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" "$@" >"$LOGS/$name.log" 2>&1 &&
    cmake --build "$OBJ/$name" -j "$JOBS" >>"$LOGS/$name.log" 2>&1 &&
    cmake --install "$OBJ/$name" >>"$LOGS/$name.log" 2>&1 ||
    { echo "web libs: $name failed, see $LOGS/$name.log" >&2; tail -n 30 "$LOGS/$name.log" >&2; return 1; }
    mark "$name"
}

# Debian's zlib tarball lacks win32/, which its CMake wants: the C files
# compile directly.
zlib() {
    done_ zlib && return 0
    echo "web libs: zlib"
    d=$(srcdir zlib)
    mkdir -p "$OBJ/zlib"
    for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
        emcc -O2 -pthread -c "$d/$c.c" -o "$OBJ/zlib/$c.o" -I"$d" -DHAVE_UNISTD_H -DHAVE_STDARG_H &
    done
    wait
    rm -f "$PREFIX/lib/libz.a"
    emar rcs "$PREFIX/lib/libz.a" "$OBJ"/zlib/*.o
    cp "$d/zlib.h" "$d/zconf.h" "$PREFIX/include/"
    mark zlib
}

# The amalgamation is made with the host's tclsh, then compiled with emcc.
sqlite() {
    done_ sqlite && return 0
    echo "web libs: sqlite"
    d=$(srcdir sqlite3)
    mkdir -p "$OBJ/sqlite"
    (cd "$OBJ/sqlite" && [ -f sqlite3.c ] || { "$d/configure" >"$LOGS/sqlite.log" 2>&1 && make sqlite3.c >>"$LOGS/sqlite.log" 2>&1; }) ||
        { echo "web libs: sqlite failed, see $LOGS/sqlite.log" >&2; return 1; }
    emcc -O2 -pthread -c "$OBJ/sqlite/sqlite3.c" -o "$OBJ/sqlite/sqlite3.o" -DSQLITE_THREADSAFE=1 \
        -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_FOREIGN_KEYS=0 -DSQLITE_DQS=0
    rm -f "$PREFIX/lib/libsqlite3.a"
    emar rcs "$PREFIX/lib/libsqlite3.a" "$OBJ/sqlite/sqlite3.o"
    cp "$OBJ/sqlite/sqlite3.h" "$OBJ/sqlite/sqlite3ext.h" "$PREFIX/include/"
    mark sqlite
}

# SDL2 without its configure (318 checks, each an emcc link, used to be most
# of the libraries' build time): SDL_config.h from SDL's template with the
# answers that configure gives here (sdl2/config-answers.txt), then the
# sources it picks (sdl2/sources.txt) with its flags.
sdl2() {
    done_ sdl2 && return 0
    echo "web libs: sdl2"
    d=$(srcdir libsdl2)
    o="$OBJ/sdl2"
    rm -rf "$o" && mkdir -p "$o/include"
    # SDL's own include folder holds the other platforms' SDL_config.h, which
    # a header's quoted include would find first: the headers move beside ours.
    (cd "$d/include" && cp $(ls *.h | grep -v '^SDL_config') "$o/include/") &&
    cmake -DSRC="$d" -DOUT="$o/include/SDL_config.h" -P "$HERE/sdl2/config.cmake" ||
        { echo "web libs: sdl2's configuration failed" >&2; return 1; }
    mkdir -p "$o/obj"
    export SDL_SRC="$d" SDL_OBJ="$o"
    grep -v '^#' "$HERE/sdl2/sources.txt" | xargs -P "$JOBS" -n 1 sh -c '
        exec emcc -pthread -O3 -DNDEBUG -D_REENTRANT -DSDL_STATIC_LIB -DUSING_GENERATED_CONFIG_H \
            -DSDL_BUILD_MAJOR_VERSION=2 -DSDL_BUILD_MINOR_VERSION=26 -DSDL_BUILD_MICRO_VERSION=5 \
            -fno-strict-aliasing -fvisibility=hidden -I"$SDL_OBJ/include" -idirafter "$SDL_SRC/src/video/khronos" \
            -Wno-warn-absolute-paths -c "$SDL_SRC/$1" -o "$SDL_OBJ/obj/$(echo "$1" | tr / _).o"' sh \
        >"$LOGS/sdl2.log" 2>&1 ||
        { echo "web libs: sdl2 failed, see $LOGS/sdl2.log" >&2; tail -n 30 "$LOGS/sdl2.log" >&2; return 1; }
    rm -f "$PREFIX/lib/libSDL2.a"
    emar rcs "$PREFIX/lib/libSDL2.a" "$o"/obj/*.o
    rm -rf "$PREFIX/include/SDL2" && cp -r "$o/include" "$PREFIX/include/SDL2"
    mark sdl2
}

# SDL2_ttf is one source file: no configure either.
ttf() {
    done_ ttf && return 0
    echo "web libs: ttf"
    d=$(srcdir libsdl2-ttf)
    mkdir -p "$OBJ/ttf"
    emcc -pthread -O3 -DNDEBUG -fvisibility=hidden -DBUILD_SDL -I"$PREFIX/include/SDL2" -I"$PREFIX/include/freetype2" \
        -c "$d/SDL_ttf.c" -o "$OBJ/ttf/SDL_ttf.o" >"$LOGS/ttf.log" 2>&1 ||
        { echo "web libs: ttf failed, see $LOGS/ttf.log" >&2; tail -n 30 "$LOGS/ttf.log" >&2; return 1; }
    rm -f "$PREFIX/lib/libSDL2_ttf.a"
    emar rcs "$PREFIX/lib/libSDL2_ttf.a" "$OBJ/ttf/SDL_ttf.o"
    cp "$d/SDL_ttf.h" "$PREFIX/include/SDL2/"
    mark ttf
}

zlib_users() {
    zlib &&
    cm png libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
        -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a" &&
    cm freetype freetype -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
        -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a" &&
    cm zip libzip -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
        -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
        -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
        -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a"
}

codecs() {
    cm ogg libogg -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF &&
    cm vorbis libvorbis -DOGG_INCLUDE_DIR="$PREFIX/include" -DOGG_LIBRARY="$PREFIX/lib/libogg.a" &&
    cm jpeg libjpeg-turbo -DWITH_SIMD=OFF -DWITH_TURBOJPEG=ON -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
        -DWITH_JAVA=OFF &&
    cm ebur128 libebur128 -DBUILD_STATIC_LIBS=ON -DENABLE_TESTS=OFF &&
    sqlite
}

# JSON is header-only: the Debian package's headers serve.
if [ ! -f "$PREFIX/include/nlohmann/json.hpp" ]; then
    cp -r /usr/include/nlohmann "$PREFIX/include/"
fi

start=$(date +%s)
sdl2 & p1=$!
zlib_users & p2=$!
codecs & p3=$!
fail=0
wait $p1 || fail=1
wait $p2 || fail=1
wait $p3 || fail=1
[ $fail = 0 ] || exit 1
ttf
echo "web libs: ready in $PREFIX ($(( $(date +%s) - start )) s)"

# Sourced by the web scripts: emcc's environment. $VP_WEB_LIBS is the cache
# folder (libraries, their sources, emscripten's writable cache).
VP_WEB_LIBS=${VP_WEB_LIBS:-build-web-libs}
mkdir -p "$VP_WEB_LIBS"
VP_WEB_LIBS=$(cd "$VP_WEB_LIBS" && pwd)
export VP_WEB_LIBS
export VP_WEB_PREFIX="$VP_WEB_LIBS/prefix"
# Debian freezes emscripten's cache; a private copy may be added to (the
# first link of a new combination of settings builds a system library).
export EM_CACHE="$VP_WEB_LIBS/emcache"
export EM_FROZEN_CACHE=
# emcc's JavaScript tools find acorn and friends only here.
export NODE_PATH=/usr/share/nodejs
if [ ! -f "$EM_CACHE/.copied" ]; then
    rm -rf "$EM_CACHE"
    cp -a /usr/share/emscripten/cache "$EM_CACHE"
    touch "$EM_CACHE/.copied"
fi

# The browser build: Debian's emscripten, threads on (every library and the
# app with -pthread, or wasm-ld refuses the shared memory). Used for the
# libraries (scripts/web/build-libs.sh) and for the app (make web).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emcmake's own emulator line passes a Node option Node 20 rejects, and then
# every type-size or try_run check quietly fails.
set(CMAKE_CROSSCOMPILING_EMULATOR "/usr/bin/node;--no-experimental-fetch" CACHE STRING "" FORCE)

set(CMAKE_C_FLAGS_INIT "-pthread")
set(CMAKE_CXX_FLAGS_INIT "-pthread")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-pthread")

# Where the libraries were installed (VP_WEB_PREFIX, set by scripts/web/).
if(DEFINED ENV{VP_WEB_PREFIX})
  list(APPEND CMAKE_FIND_ROOT_PATH "$ENV{VP_WEB_PREFIX}")
  list(APPEND CMAKE_PREFIX_PATH "$ENV{VP_WEB_PREFIX}")
endif()

# The browser build's libraries: static archives built once from Debian's
# source packages (scripts/web/build-libs.sh) under VP_WEB_PREFIX. Tests,
# benchmarks and fuzzers are desktop programs and stay out.
set(VP_WEB_PREFIX "$ENV{VP_WEB_PREFIX}" CACHE PATH "Where scripts/web/build-libs.sh installed the libraries")
if(NOT EXISTS "${VP_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in '${VP_WEB_PREFIX}': run `make web` (scripts/web/build-libs.sh)")
endif()
set(VP_TESTS OFF)
set(VP_BENCH OFF)

add_library(vp_web_deps INTERFACE)
target_include_directories(vp_web_deps INTERFACE ${VP_WEB_PREFIX}/include ${VP_WEB_PREFIX}/include/SDL2
                                                 ${VP_WEB_PREFIX}/include/freetype2)
set(VP_WEB_ARCHIVES SDL2_ttf freetype SDL2 turbojpeg vorbisenc vorbisfile vorbis ogg zip sqlite3 png16 ebur128 z)
foreach(lib IN LISTS VP_WEB_ARCHIVES)
  target_link_libraries(vp_web_deps INTERFACE ${VP_WEB_PREFIX}/lib/lib${lib}.a)
endforeach()
set(VP_PLATFORM_DEPS vp_web_deps)

# JSON is header-only: the installed headers, copied next to the libraries
# (the host's include folder must not be on a cross build's path).
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${VP_WEB_PREFIX}/include)

# The page (make web): index.html from web/shell.html with its script, wasm,
# worker and data file (the built-in assets under /assets, the flow scripts
# under /scripts and their data under /tests/flows/data), the web app
# manifest with its icon, and the service worker named after the build.
set_target_properties(voicedphotos PROPERTIES OUTPUT_NAME index SUFFIX ".html")
set(VP_PAGE_SETTINGS ${CMAKE_BINARY_DIR}/page-settings.json)
configure_file(${CMAKE_SOURCE_DIR}/web/settings.json.in ${VP_PAGE_SETTINGS} @ONLY)
target_link_options(voicedphotos PRIVATE
  -pthread -sPTHREAD_POOL_SIZE=16 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sMAXIMUM_MEMORY=2147483648
  -sTOTAL_STACK=1048576 -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=0 -sMINIFY_HTML=0
  # SDL's audio needs these two; their "$" names go in a file, past make's quoting.
  "SHELL:@${CMAKE_SOURCE_DIR}/web/link-funcs.rsp"
  "-sEXPORTED_FUNCTIONS=[\"_main\",\"_malloc\",\"_free\",\"_htons\",\"_ntohs\"]"
  "-sEXPORTED_RUNTIME_METHODS=[\"ccall\",\"UTF8ToString\",\"FS\"]"
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/fetch.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/devices.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/tests/flows/scripts@/scripts"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/tests/flows/data@/tests/flows/data"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/web/scripts@/web/scripts"
  "SHELL:--preload-file ${VP_PAGE_SETTINGS}@/settings.json")
# The renderer's fonts, where it looks for them on Debian (fonts-sil-andika).
foreach(font Andika-Regular Andika-Bold)
  set(f /usr/share/fonts/truetype/andika/${font}.ttf)
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "${f} is missing: scripts/install-deps.sh installs fonts-sil-andika")
  endif()
  target_link_options(voicedphotos PRIVATE "SHELL:--preload-file ${f}@${f}")
endforeach()
set_property(TARGET voicedphotos APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/shell.html
             ${CMAKE_SOURCE_DIR}/web/fetch.js ${CMAKE_SOURCE_DIR}/web/devices.js)
add_custom_command(TARGET voicedphotos POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DOUT=${CMAKE_BINARY_DIR} -DSRC=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/web-files.cmake
  COMMENT "Page files: manifest, icon, service worker")

# The bare SDL2 page the benchmark compares the page's start with (bare.html).
add_executable(bare_page bench/web/bare_page.cpp)
set_target_properties(bare_page PROPERTIES OUTPUT_NAME bare SUFFIX ".html")
target_link_libraries(bare_page PRIVATE vp_web_deps)
target_link_options(bare_page PRIVATE -pthread -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=0 -sMINIFY_HTML=0
  "SHELL:@${CMAKE_SOURCE_DIR}/web/link-funcs.rsp" "-sEXPORTED_FUNCTIONS=[\"_main\",\"_htons\",\"_ntohs\"]")

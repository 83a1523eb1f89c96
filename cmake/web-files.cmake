# After each link: the page's static files, and the service worker with a
# cache name from the built files' digest, so a new build replaces the old.
file(COPY ${SRC}/web/manifest.webmanifest DESTINATION ${OUT})
file(COPY_FILE ${SRC}/assets/ui/logo_icon.png ${OUT}/icon.png)
set(all "")
foreach(f index.html index.js index.wasm index.data index.worker.js)
  file(SHA256 ${OUT}/${f} h)
  string(APPEND all ${h})
endforeach()
string(SHA256 VP_PAGE_HASH "${all}")
string(SUBSTRING ${VP_PAGE_HASH} 0 16 VP_PAGE_HASH)
configure_file(${SRC}/web/sw.js.in ${OUT}/sw.js @ONLY)

# cmake -DSRC=<SDL2 source> -DOUT=<SDL_config.h> -P config.cmake
# Writes SDL2's SDL_config.h from its own template with the answers of
# config-answers.txt, as its configure would.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/config-answers.txt" answers REGEX "^[A-Za-z_]")
foreach(line IN LISTS answers)
  string(REGEX MATCH "^([A-Za-z0-9_]+) (.*)$" _ "${line}")
  set(${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()
configure_file("${SRC}/include/SDL_config.h.cmake" "${OUT}" @ONLY)

# The web page (built with emscripten by scripts/build-web): the window's program on the browser's
# machine, linked with SDL2, libpng, zlib, libbinio and AdPlug built for the web. The page's folder
# holds index.html, numora.js, numora.wasm and numora.data, the data files packed at /data, and what
# makes the page an app (cmake/WebPageFiles.cmake).
set(NUMORA_WEB_DATA "" CACHE PATH "The folder of the data files the page packs")
if(NOT IS_DIRECTORY "${NUMORA_WEB_DATA}")
  message(FATAL_ERROR "NUMORA_WEB_DATA must name the folder of the data files")
endif()
set(NUMORA_PAGE_DIR ${CMAKE_BINARY_DIR}/page)

add_library(numora_web_platform STATIC src/platform/web/WebMachine.cpp)
target_link_libraries(numora_web_platform PUBLIC numora_sdl)

add_executable(numora_web src/app/numora_web_main.cpp)
target_link_libraries(numora_web PRIVATE numora_web_platform numora_app)
set_target_properties(numora_web PROPERTIES OUTPUT_NAME numora SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${NUMORA_PAGE_DIR})
set(NUMORA_PAGE_SCRIPT ${CMAKE_SOURCE_DIR}/src/platform/web/storage.js)
set(NUMORA_SONG_PLAYER_SCRIPT ${CMAKE_SOURCE_DIR}/src/platform/web/song-player.js)
# The program's blocking waits stay as they are: Asyncify lets them give the page its turn and resume.
target_link_options(numora_web PRIVATE
  -fexceptions -sASYNCIFY -sASYNCIFY_STACK_SIZE=131072 -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=33554432
  -lidbfs.js -sFORCE_FILESYSTEM "SHELL:--pre-js ${NUMORA_PAGE_SCRIPT}" "SHELL:--pre-js ${NUMORA_SONG_PLAYER_SCRIPT}"
  -sEXPORTED_RUNTIME_METHODS=[UTF8ToString,addRunDependency,removeRunDependency,FS]
  # SDL's web audio calls these from its JavaScript; emscripten leaves them out unless asked (their
  # names begin with a dollar sign, which the command line would take for a variable).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/src/platform/web/sdl-library-functions.json
  --preload-file ${NUMORA_WEB_DATA}@/data)
set_property(TARGET numora_web APPEND PROPERTY LINK_DEPENDS ${NUMORA_PAGE_SCRIPT} ${NUMORA_SONG_PLAYER_SCRIPT})
file(GLOB NUMORA_WEB_DATA_FILES CONFIGURE_DEPENDS ${NUMORA_WEB_DATA}/*)
set_property(TARGET numora_web APPEND PROPERTY LINK_DEPENDS ${NUMORA_WEB_DATA_FILES})
# The rest of the page's folder (index.html, the service worker, the manifest and icons, compressed
# copies), made anew whenever the game or one of those sources changes.
find_program(NUMORA_RSVG rsvg-convert REQUIRED)
find_program(NUMORA_GZIP gzip REQUIRED)
find_program(NUMORA_BROTLI brotli)
set(NUMORA_WEB_SOURCE ${CMAKE_SOURCE_DIR}/src/platform/web)
set(NUMORA_ICON_SVG ${CMAKE_SOURCE_DIR}/assets/icon/numora.svg)
add_custom_command(OUTPUT ${NUMORA_PAGE_DIR}/index.html ${NUMORA_PAGE_DIR}/service-worker.js
  COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${NUMORA_PAGE_DIR} -DWEB_SOURCE=${NUMORA_WEB_SOURCE} -DICON=${NUMORA_ICON_SVG}
          -DVERSION=${PROJECT_VERSION} -DRSVG=${NUMORA_RSVG} -DGZIP=${NUMORA_GZIP} -DBROTLI=${NUMORA_BROTLI}
          -P ${CMAKE_SOURCE_DIR}/cmake/WebPageFiles.cmake
  DEPENDS numora_web $<TARGET_FILE:numora_web> ${NUMORA_WEB_SOURCE}/index.html ${NUMORA_WEB_SOURCE}/service-worker.js.in
          ${NUMORA_WEB_SOURCE}/manifest.webmanifest ${NUMORA_WEB_SOURCE}/folder-file.js
          ${NUMORA_WEB_SOURCE}/progress.js ${NUMORA_ICON_SVG}
          ${CMAKE_SOURCE_DIR}/cmake/WebPageFiles.cmake
  VERBATIM)
add_custom_target(numora_web_page ALL DEPENDS ${NUMORA_PAGE_DIR}/index.html)

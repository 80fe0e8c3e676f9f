# The browser build's two programs, from the same objects:
#   game       runs under node with the machine's files (the scenario scripts, validate);
#   game_web   the page: game_web.html/.js/.wasm and game_web.data (the content folder).
file(WRITE "${CMAKE_BINARY_DIR}/web-library-funcs.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
set(GAME_WEB_LINK_FLAGS
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=5242880
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sFETCH=1
  # SDL's audio code calls these from JavaScript (a file: the shell would eat the $).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-funcs.json"
  "-sEXPORTED_FUNCTIONS=['_main','_htons','_ntohs']"
  "-sEXPORTED_RUNTIME_METHODS=['callMain','FS','IDBFS']")

target_compile_definitions(game PRIVATE GAME_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
target_link_options(game PRIVATE ${GAME_WEB_LINK_FLAGS} -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1)

add_executable(game_web ${APP_SOURCES})
target_link_libraries(game_web PRIVATE gamelib)
target_compile_definitions(game_web PRIVATE GAME_CONTENT_DIR="/content")
set_target_properties(game_web PROPERTIES SUFFIX ".html")
target_link_options(game_web PRIVATE ${GAME_WEB_LINK_FLAGS} -sENVIRONMENT=web -lidbfs.js -sMINIFY_HTML=0
  --shell-file "${CMAKE_SOURCE_DIR}/scripts/web/shell.html"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  # The fonts the renderer reads (Debian's DejaVu, free licence), at the same paths.
  "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
  "SHELL:--exclude-file *.md")
set_property(TARGET game_web APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/scripts/web/shell.html")

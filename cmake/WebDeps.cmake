# The libraries of the browser build: static WebAssembly libraries built from Debian's
# source packages by scripts/web/deps.sh into GAME_WEB_DEPS, under the same target
# names the desktop build gets from find_package. Each is linked by its full path:
# emscripten would turn a bare -lSDL2_mixer into a download of its own port.
set(GAME_WEB_DEPS "${CMAKE_SOURCE_DIR}/build-web/deps/prefix" CACHE PATH "Prefix of the browser build's libraries")
set(_web_include "${GAME_WEB_DEPS}/include")

function(game_web_library target)
  set(libraries)
  foreach(name ${ARGN})
    set(path "${GAME_WEB_DEPS}/lib/lib${name}.a")
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "${path} is missing: run scripts/web/deps.sh")
    endif()
    list(APPEND libraries "${path}")
  endforeach()
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${libraries}"
    INTERFACE_INCLUDE_DIRECTORIES "${_web_include};${_web_include}/SDL2;${_web_include}/bullet")
endfunction()

game_web_library(SDL2::SDL2 SDL2)
game_web_library(SDL2_ttf::SDL2_ttf SDL2_ttf freetype)
game_web_library(SDL2_mixer::SDL2_mixer SDL2_mixer)
game_web_library(SQLite::SQLite3 sqlite3)
game_web_library(PNG::PNG png16 z)
game_web_library(simdjson::simdjson simdjson)
game_web_library(TinyGLTF::TinyGLTF tinygltf)
# Built without its image loaders: the engine keeps images encoded and decodes them itself.
set_property(TARGET TinyGLTF::TinyGLTF PROPERTY INTERFACE_COMPILE_DEFINITIONS TINYGLTF_NO_STB_IMAGE
  TINYGLTF_NO_STB_IMAGE_WRITE)
game_web_library(PkgConfig::BULLET BulletDynamics BulletCollision LinearMath)
game_web_library(PkgConfig::VORBISFILE vorbisfile vorbis ogg)
game_web_library(WebNavigation DetourCrowd Detour Recast)
# SDL2_image is linked by the desktop build but not used by the engine.
add_library(SDL2_image::SDL2_image INTERFACE IMPORTED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_web_include}")
# WebGL2 through emscripten's own GL library; no threads, no curl (the browser's fetch).
add_library(OpenGL::GL INTERFACE IMPORTED)
add_library(Threads::Threads INTERFACE IMPORTED)
add_library(CURL::libcurl INTERFACE IMPORTED)
set(DETOUR_CROWD_LIBRARY WebNavigation)
set(DETOUR_LIBRARY "")
set(RECAST_LIBRARY "")

#!/usr/bin/env bash
# Builds the browser build's libraries from Debian's own source packages into
# DIR (default build-web/deps): sources under DIR/src, static WebAssembly
# libraries and headers under DIR/prefix. Each library is built once; delete
# its DIR/prefix/.built-NAME stamp to build it again.
set -euo pipefail
cd "$(dirname "$0")/../.."
DEPS="$(mkdir -p "${1:-build-web/deps}" && cd "${1:-build-web/deps}" && pwd)"
SRC="$DEPS/src"
PREFIX="$DEPS/prefix"
mkdir -p "$SRC" "$PREFIX/lib" "$PREFIX/include"
export NODE_PATH=/usr/share/nodejs
JOBS="${JOBS:-$(nproc)}"
EMSDK_CMAKE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
CFLAGS_WEB="-O2"

# Debian's source packages, by source name, and the folder each unpacks to.
PACKAGES=(libsdl2 libsdl2-mixer libsdl2-ttf freetype libpng1.6 zlib libogg libvorbis bullet
  recastnavigation sqlite3 simdjson tinygltf nlohmann-json3)

fetch_sources() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    compgen -G "$SRC/${p}_*.dsc" >/dev/null || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  if ! apt-get source --print-uris -qq "${missing[0]}" >/dev/null 2>&1; then
    # apt needs deb-src entries for the suites it installs from.
    sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      >/etc/apt/sources.list.d/storygame-src.sources
    apt-get update -qq
  fi
  (cd "$SRC" && apt-get source --download-only -qq "${missing[@]}" 2>&1 | grep -v "unsandboxed" || true)
}

# unpack NAME: prints the unpacked folder of source package NAME (with Debian's patches).
unpack() {
  local dsc dir
  dsc=$(ls "$SRC/${1}"_*.dsc | head -1)
  dir="$SRC/$(basename "$dsc" .dsc | sed 's/_\([^-]*\).*/-\1/')"
  dir="${dir%+dfsg}+dfsg"
  local plain="${dir%+dfsg}"
  for d in "$plain" "$dir" "${plain%.dfsg}.dfsg"; do [ -d "$d" ] && { echo "$d"; return; }; done
  (cd "$SRC" && dpkg-source -x -q "$dsc" >/dev/null 2>&1)
  for d in "$plain" "$dir" "${plain%.dfsg}.dfsg"; do [ -d "$d" ] && { echo "$d"; return; }; done
  echo "cannot find the unpacked source of $1" >&2
  return 1
}

stamp() { [ -f "$PREFIX/.built-$1" ]; }
done_stamp() { touch "$PREFIX/.built-$1"; echo "built $1"; }

# emcmake would pass node a flag this node rejects, which makes CMake's
# type-size checks silently wrong; the emulator is set here instead.
web_cmake() {
  local src="$1" build="$2"
  shift 2
  cmake -S "$src" -B "$build" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$EMSDK_CMAKE" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node);--no-experimental-fetch" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@" >"$build.log" 2>&1 || { tail -30 "$build.log"; return 1; }
  cmake --build "$build" -j "$JOBS" >>"$build.log" 2>&1 || { tail -30 "$build.log"; return 1; }
  cmake --install "$build" >>"$build.log" 2>&1
}

# archive NAME OBJDIR: a static library from the objects compiled into OBJDIR.
archive() { rm -f "$PREFIX/lib/lib$1.a"; emar rcs "$PREFIX/lib/lib$1.a" "$2"/*.o; }

build_zlib() {
  stamp zlib && return
  local s; s=$(unpack zlib)
  # Debian's source leaves out the generated zconf.h; the template is the same file.
  [ -f "$s/zconf.h" ] || cp "$s/zconf.h.in" "$s/zconf.h"
  local o="$DEPS/obj/zlib"; mkdir -p "$o"
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    emcc $CFLAGS_WEB -DHAVE_UNISTD_H -c "$s/$f.c" -o "$o/$f.o"
  done
  archive z "$o"
  cp "$s/zlib.h" "$s/zconf.h" "$PREFIX/include/"
  done_stamp zlib
}

build_png() {
  stamp png && return
  local s; s=$(unpack libpng1.6)
  web_cmake "$s" "$DEPS/obj/png" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" -DCMAKE_C_FLAGS="$CFLAGS_WEB"
  done_stamp png
}

build_ogg() {
  stamp ogg && return
  web_cmake "$(unpack libogg)" "$DEPS/obj/ogg" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
  done_stamp ogg
}

build_vorbis() {
  stamp vorbis && return
  web_cmake "$(unpack libvorbis)" "$DEPS/obj/vorbis" -DOGG_ROOT="$PREFIX" \
    -DOGG_INCLUDE_DIR="$PREFIX/include" -DOGG_LIBRARY="$PREFIX/lib/libogg.a"
  done_stamp vorbis
}

build_freetype() {
  stamp freetype && return
  # The zlib built above: without one freetype compiles in its own copy, whose symbols clash.
  web_cmake "$(unpack freetype)" "$DEPS/obj/freetype" -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$PREFIX/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$PREFIX/include" -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  done_stamp freetype
}

build_sdl2() {
  stamp sdl2 && return
  web_cmake "$(unpack libsdl2)" "$DEPS/obj/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
  done_stamp sdl2
}

build_sdl2_mixer() {
  stamp sdl2_mixer && return
  # Ogg Vorbis through the bundled single-file decoder, and WAV; nothing else is shipped.
  web_cmake "$(unpack libsdl2-mixer)" "$DEPS/obj/sdl2_mixer" -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=STB \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_CMD=OFF -DSDL2_DIR="$PREFIX/lib/cmake/SDL2"
  done_stamp sdl2_mixer
}

build_sdl2_ttf() {
  stamp sdl2_ttf && return
  web_cmake "$(unpack libsdl2-ttf)" "$DEPS/obj/sdl2_ttf" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=OFF -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a" \
    -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2"
  done_stamp sdl2_ttf
}

build_bullet() {
  stamp bullet && return
  web_cmake "$(unpack bullet)" "$DEPS/obj/bullet" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
    -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
  done_stamp bullet
}

build_recast() {
  stamp recast && return
  web_cmake "$(unpack recastnavigation)" "$DEPS/obj/recast" -DRECASTNAVIGATION_DEMO=OFF \
    -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF
  done_stamp recast
}

build_sqlite() {
  stamp sqlite && return
  local s; s=$(unpack sqlite3)
  # The one-file amalgamation is generated from the source tree by its own makefile.
  if [ ! -f "$s/sqlite3.c" ]; then
    (cd "$s" && ./configure -q >/dev/null && make -s sqlite3.c >/dev/null)
  fi
  local o="$DEPS/obj/sqlite"; mkdir -p "$o"
  emcc $CFLAGS_WEB -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$s/sqlite3.c" -o "$o/sqlite3.o"
  archive sqlite3 "$o"
  cp "$s/sqlite3.h" "$PREFIX/include/"
  done_stamp sqlite
}

build_simdjson() {
  stamp simdjson && return
  local s; s=$(unpack simdjson)
  local o="$DEPS/obj/simdjson"; mkdir -p "$o"
  em++ $CFLAGS_WEB -std=c++17 -DSIMDJSON_THREADS_ENABLED=0 -c "$s/singleheader/simdjson.cpp" -I"$s/singleheader" -o "$o/simdjson.o"
  archive simdjson "$o"
  cp "$s/singleheader/simdjson.h" "$PREFIX/include/"
  done_stamp simdjson
}

build_json() {
  stamp json && return
  local s; s=$(unpack nlohmann-json3)
  cp -r "$s/single_include/nlohmann" "$PREFIX/include/"
  done_stamp json
}

build_tinygltf() {
  stamp tinygltf && return
  local s; s=$(unpack tinygltf)
  local o="$DEPS/obj/tinygltf"; mkdir -p "$o"
  # Images stay encoded (the engine decodes them), so no image library is compiled in.
  printf '#define TINYGLTF_IMPLEMENTATION\n#define TINYGLTF_NO_STB_IMAGE\n#define TINYGLTF_NO_STB_IMAGE_WRITE\n#include "tiny_gltf.h"\n' >"$o/tiny_gltf.cc"
  em++ $CFLAGS_WEB -std=c++17 -I"$s" -I"$PREFIX/include/nlohmann" -I"$PREFIX/include" -c "$o/tiny_gltf.cc" -o "$o/tiny_gltf.o"
  archive tinygltf "$o"
  cp "$s/tiny_gltf.h" "$PREFIX/include/"
  done_stamp tinygltf
}

fetch_sources
build_zlib
build_png
build_ogg
build_vorbis
build_freetype
build_sdl2
build_sdl2_mixer
build_sdl2_ttf
build_bullet
build_recast
build_sqlite
build_simdjson
build_json
build_tinygltf
echo "web dependencies ready in $PREFIX"

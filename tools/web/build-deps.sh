#!/usr/bin/env bash
# Builds the libraries of the browser build with Debian's emscripten, each from its Debian source package, into
# ${KAVO_WEB_CACHE:-$HOME/.cache/kavo-web}/<source package>-<Debian version>. A library already built at that
# version with the same recipe is kept, so a second run only checks. The installed prefixes are listed, one a
# line, in the cache's libraries.txt, which the project's CMake configuration reads under emscripten.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
jobs=${KAVO_WEB_JOBS:-$(nproc)}

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

bash "$root/tools/install-deps.sh" "$here/debian-packages.txt"
# shellcheck source=tools/web/emscripten-env.sh
source "$here/emscripten-env.sh"

# Adds deb-src entries for the Debian mirrors that apt already uses, when apt knows no source package yet.
ensure_debian_sources() {
  apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:' && return
  local entries
  entries=$(debian_source_entries)
  [ -n "$entries" ] || { echo "No Debian mirror among apt's sources to take source packages from" >&2; exit 1; }
  echo "Adding deb-src entries for apt's Debian mirrors"
  printf '%s\n' "$entries" | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/kavo-deb-src.sources >/dev/null
  "${sudo_cmd[@]}" apt-get update -qq
}

# Prints each deb822 stanza of apt's sources whose URIs are a Debian archive, turned into a deb-src stanza.
# One-line sources.list entries are turned into deb822 stanzas too.
debian_source_entries() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v RS= -v ORS='\n\n' '/URIs:[^\n]*\/debian(-security)?\/?(\n|$| )/ && /Types:[^\n]*deb( |\n|$)/ {
      sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$file"
  done
  local list
  for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$list" ] || continue
    awk '$1 == "deb" && $2 !~ /^\[/ && $2 ~ /\/debian(-security)?\/?$/ {
      printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $2, $3
      for (i = 4; i <= NF; i++) printf " %s", $i
      printf "\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n" }' "$list"
  done
}

# Prints the version of source package $1 that `apt-get source` fetches (without epoch, as in its file names).
source_version() {
  local dsc
  dsc=$(apt-get source --print-uris -qq "$1" | awk '{print $2}' | grep '\.dsc$')
  dsc=${dsc#"$1"_}
  echo "${dsc%.dsc}"
}

# Runs a command with its output in log file $1; when it fails, shows the log's end.
logged() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 || { tail -n 40 "$log" >&2; echo "Failed: $* (whole log: $log)" >&2; return 1; }
}

# Configures, builds and installs the CMake project in $1 into $2 with emscripten; further arguments go to cmake.
cmake_library() {
  local source=$1 prefix=$2
  shift 2
  logged "$source/configure.log" emcmake cmake -S "$source" -B "$source/build-web" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$(IFS=';'; echo "${prefixes[*]}")" -DBUILD_SHARED_LIBS=OFF "$@"
  logged "$source/build.log" cmake --build "$source/build-web" -j "$jobs"
  logged "$source/install.log" cmake --install "$source/build-web"
}

build_sdl2() {
  cmake_library "$1" "$2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF
}

# Only the built-in compressed formats: no zlib, bzip2, PNG, Brotli or HarfBuzz in the browser.
build_freetype() {
  cmake_library "$1" "$2" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_sdl2_ttf() {
  cmake_library "$1" "$2" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
}

# PNG and JPEG through the built-in stb decoders; every other format off.
build_sdl2_image() {
  cmake_library "$1" "$2" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
    -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF \
    -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
  # This version's package configuration asks for libjpeg and libpng even when stb decodes both.
  sed -i -E 's/^if\(SDL2IMAGE_(JPG|PNG) AND /if(SDL2IMAGE_\1 AND NOT SDL2IMAGE_BACKEND_STB AND /' \
    "$2/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"
}

build_box2d() {
  cmake_library "$1" "$2" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}

build_tinyxml2() {
  cmake_library "$1" "$2" -Dtinyxml2_BUILD_TESTING=OFF
}

build_nlohmann_json() {
  cmake_library "$1" "$2" -DJSON_BuildTests=OFF -DJSON_Install=ON
}

# The full source tree generates the amalgamation with Tcl; the browser has no threads and loads no extensions.
build_sqlite3() {
  local source=$1 prefix=$2
  (cd "$source" && logged configure.log ./configure && logged amalgamation.log make -j "$jobs" sqlite3.c)
  mkdir -p "$prefix/include" "$prefix/lib"
  logged "$source/compile.log" emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -c "$source/sqlite3.c" -o "$source/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$source/sqlite3.o"
  cp "$source/sqlite3.h" "$source/sqlite3ext.h" "$prefix/include/"
}

prefixes=()

# Builds source package $1 with recipe $2 unless its prefix already holds that version built by that recipe.
build_library() {
  local package=$1 recipe=$2 version
  version=$(source_version "$package")
  local prefix=$kavo_web_cache/$package-$version
  local stamp
  stamp="emscripten $(debian_version emscripten) $(declare -f "$recipe" cmake_library | sha256sum | cut -c1-16)"
  if [ "$(cat "$prefix/.kavo-built" 2>/dev/null)" = "$stamp" ]; then
    echo "$package $version: already built"
  else
    echo "$package $version: building"
    local work
    work=$(mktemp -d "$kavo_web_cache/.build-$package.XXXXXX")
    (cd "$work" && logged fetch.log apt-get source -q "$package")
    rm -rf "$prefix"
    "$recipe" "$(find "$work" -mindepth 1 -maxdepth 1 -type d)" "$prefix"
    echo "$stamp" >"$prefix/.kavo-built"
    rm -rf "$work"
  fi
  prefixes+=("$prefix")
}

ensure_debian_sources
build_library libsdl2 build_sdl2
build_library freetype build_freetype
build_library libsdl2-ttf build_sdl2_ttf
build_library libsdl2-image build_sdl2_image
build_library box2d build_box2d
build_library tinyxml2 build_tinyxml2
build_library nlohmann-json3 build_nlohmann_json
build_library sqlite3 build_sqlite3
printf '%s\n' "${prefixes[@]}" >"$kavo_web_cache/libraries.txt"
echo "Libraries for the browser build: $kavo_web_cache/libraries.txt"

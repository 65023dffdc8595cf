# Sourced by the browser build's scripts: where the built libraries live and how Debian's emscripten is run.
# Debian's emscripten ships a frozen, read-only cache; it gets a writable copy of its own, seeded once from the
# package's cache and keyed by the package's version, so that emcc may add a system library it lacks.

kavo_web_cache=${KAVO_WEB_CACHE:-$HOME/.cache/kavo-web}

# Prints the installed version of Debian package $1.
debian_version() {
  dpkg-query -W -f='${Version}' "$1"
}

# Points EM_CACHE at the writable copy of the package's cache, making it first when it is missing.
use_emscripten_cache() {
  local packaged=/usr/share/emscripten/cache
  EM_CACHE=$kavo_web_cache/emscripten-cache-$(debian_version emscripten)
  if [ ! -d "$EM_CACHE" ]; then
    mkdir -p "$kavo_web_cache"
    local partial
    partial=$(mktemp -d "$kavo_web_cache/.emscripten-cache.XXXXXX")
    cp -a "$packaged/." "$partial/"
    rm -f "$partial/cache.lock"
    mv "$partial" "$EM_CACHE"
  fi
  # An empty value unfreezes the copy (the package's configuration freezes it).
  export EM_CACHE EM_FROZEN_CACHE=
}

# Lets emscripten's JavaScript tools find Debian's node modules (acorn) whatever node is on PATH.
use_debian_node_modules() {
  local debian_modules=/usr/share/nodejs
  case ":${NODE_PATH:-}:" in
    *":$debian_modules:"*) ;;
    *) export NODE_PATH=$debian_modules${NODE_PATH:+:$NODE_PATH} ;;
  esac
}

use_emscripten_cache
use_debian_node_modules

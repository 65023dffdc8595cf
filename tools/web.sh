#!/usr/bin/env bash
# Builds the browser version into build-web/ (or $KAVO_WEB_BUILD_DIR) and serves it on 127.0.0.1, printing the
# address ($KAVO_WEB_PORT, default 8080). With --build-only it stops after building.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KAVO_WEB_BUILD_DIR:-$root/build-web}
bash "$root/tools/web/build-deps.sh"
# shellcheck source=tools/web/emscripten-env.sh
source "$root/tools/web/emscripten-env.sh"
# Our own code compiles without warnings here too, as on the desktop.
emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVO_WERROR=ON >/dev/null
cmake --build "$build"
[ "${1:-}" = "--build-only" ] && exit 0
exec python3 "$root/tools/web/serve.py" "$build"

#!/usr/bin/env bash
# Builds Kavo and starts it in a window. Arguments go to the game (for example --size 720x1280).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/tools/build.sh"
exec "${KAVO_BUILD_DIR:-$root/build}/kavo" "$@"

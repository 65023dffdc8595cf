#!/usr/bin/env bash
# Builds the Debian package of the desktop game with CPack into build/package/ (or $KAVO_BUILD_DIR/package)
# and prints its path. Extra arguments go to cmake, as with tools/build.sh.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KAVO_BUILD_DIR:-$root/build}
# The build says what it does on stderr: stdout is the package path alone.
KAVO_BUILD_DIR=$build bash "$root/tools/build.sh" "$@" >&2
rm -f "$build"/package/kavo_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/package/kavo_*.deb

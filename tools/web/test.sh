#!/usr/bin/env bash
# Builds the browser version and runs its browser tests in Debian's chromium (headless), timing each part.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
started=$SECONDS
bash "$root/tools/web.sh" --build-only
# The play tests' build: the same game with the query hook that tells the tests where things are shown.
# shellcheck source=tools/web/emscripten-env.sh
source "$root/tools/web/emscripten-env.sh"
test_build=${KAVO_WEB_TEST_BUILD_DIR:-$root/build-web-test}
emcmake cmake -S "$root" -B "$test_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVO_WERROR=ON \
  -DKAVO_WEB_TEST_HOOKS=ON >/dev/null
cmake --build "$test_build"
built=$SECONDS
if ! command -v npm >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends npm
fi
cd "$root/web/tests"
npm ci --no-audit --no-fund --loglevel=error
node --test
echo "Browser part: build $((built - started)) s, tests $((SECONDS - built)) s"

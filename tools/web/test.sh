#!/usr/bin/env bash
# Builds the browser version and runs its browser tests in Debian's chromium (headless), timing each part.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
started=$SECONDS
bash "$root/tools/web.sh" --build-only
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

#!/usr/bin/env bash
# The kill test with more kills than CI's bounded run: tools/kill-test.sh [KILLS] [SEED].
# Kills the real game at random moments of first starts (with and without an import) and play-throughs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KAVO_BUILD_DIR:-$root/build}
KAVO_BUILD_DIR=$build bash "$root/tools/build.sh"
export KAVO_KILLS=${1:-1000}
[ -n "${2:-}" ] && export KAVO_KILL_SEED=$2
exec "$build/tests/kill/kavo_tests_kill" --gtest_filter='KillTest.*'

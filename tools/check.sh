#!/usr/bin/env bash
# Builds Kavo and runs every test: the normal build (its tests include the kill test of the real game, 200
# kills), then the sanitizer build, then the reminder tests under ThreadSanitizer (only that target, to keep
# the run short), then each libFuzzer target for a short, bounded time.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
KAVO_BUILD_DIR=$root/build bash "$root/tools/build.sh"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
KAVO_BUILD_DIR=$root/build-asan bash "$root/tools/build.sh" -DKAVO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DKAVO_TSAN=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$root/build-tsan" --target kavo_tests_reminders
TSAN_OPTIONS=halt_on_error=1 "$root/build-tsan/tests/kavo_tests_reminders"
# The Debian package: built from the normal build, validated, unpacked and run headless.
deb=$(KAVO_BUILD_DIR=$root/build bash "$root/tools/package.sh")
bash "$root/tests/package/check_package.sh" "$deb"
# The browser build and its chromium test.
bash "$root/tools/web/test.sh"
# Each parser of outside data under libFuzzer for 20 s (about 3 minutes with the clang build's link steps).
KAVO_FUZZ_BUILD_DIR=$root/build-fuzz bash "$root/tools/fuzz.sh" all 20

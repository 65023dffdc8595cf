#!/usr/bin/env bash
# Builds Kavo and runs every test: the normal build (with the picture tests and the kill test of the real game,
# 200 kills), a Release build, Kavo as a subproject of another, the sanitizer build, the reminder tests under
# ThreadSanitizer (only that target, to keep the run short), each libFuzzer target for a short, bounded time,
# the Debian package, and the browser build with its chromium test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
# CI builds with warnings as errors and insists on the JNI bridge and its JVM test.
ci_options=(-DKAVO_WERROR=ON -DKAVO_REQUIRE_JNI=ON)
KAVO_BUILD_DIR=$root/build bash "$root/tools/build.sh" "${ci_options[@]}"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
# The picture tests ran above under the label "pictures"; their pictures are in build/pictures.
test -n "$(ls -A "$root/build/pictures")"
# A Release build compiles without a warning too (the optimiser finds warnings the others do not).
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release "${ci_options[@]}" >/dev/null
cmake --build "$root/build-release"
# Kavo pulled into another project with add_subdirectory() finds its own files.
cmake -S "$root/tools/subproject" -B "$root/build-subproject" -G Ninja -DKAVO_DIR="$root" \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build "$root/build-subproject" --target kavo_assets
test "$(grep -oE 'KAVO_TEST_SOURCE_DIR=[^ ]*' "$root/build-subproject/compile_commands.json" | tr -d '\\"' |
  sort -u)" = "KAVO_TEST_SOURCE_DIR=$root"
# A machine without a JDK configures the game without the JNI bridge.
cmake -S "$root" -B "$root/build-nojdk" -G Ninja -DCMAKE_DISABLE_FIND_PACKAGE_JNI=TRUE >/dev/null
KAVO_BUILD_DIR=$root/build-asan bash "$root/tools/build.sh" -DKAVO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
  "${ci_options[@]}"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DKAVO_TSAN=ON -DCMAKE_BUILD_TYPE=Debug "${ci_options[@]}" >/dev/null
cmake --build "$root/build-tsan" --target kavo_tests_reminders
TSAN_OPTIONS=halt_on_error=1 "$root/build-tsan/tests/kavo_tests_reminders"
# The Debian package: built from the normal build, validated, unpacked and run headless.
deb=$(KAVO_BUILD_DIR=$root/build bash "$root/tools/package.sh")
bash "$root/tests/package/check_package.sh" "$deb"
# The browser build and its chromium test.
bash "$root/tools/web/test.sh"
# Each parser of outside data under libFuzzer for 20 s (about 3 minutes with the clang build's link steps).
KAVO_FUZZ_BUILD_DIR=$root/build-fuzz bash "$root/tools/fuzz.sh" all 20

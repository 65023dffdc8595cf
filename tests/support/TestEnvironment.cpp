// Gives every test process the environment it runs in, whoever starts it (CTest, a debugger, a shell):
// headless SDL drivers, the build's asset, source and picture folders, and folders of its own.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const bool environmentReady = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("KAVO_ASSET_DIR", KAVO_TEST_ASSET_DIR, 0);
    setenv("KAVO_SOURCE_DIR", KAVO_TEST_SOURCE_DIR, 0);
    setenv("KAVO_PICTURE_DIR", KAVO_TEST_PICTURE_DIR, 0);
    // Every test process gets a temporary folder of its own, so that two runs of the suite on one machine
    // (two build folders, or a developer beside CI) never share files; it goes when the process ends.
    static const std::filesystem::path own =
        std::filesystem::temp_directory_path() / ("kavo-tests-" + std::to_string(::getpid()));
    std::filesystem::create_directories(own);
    setenv("TEST_TMPDIR", own.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(own, ignored);
    });
    // The result screen asks for the promotion feed: in tests that stays on loopback, on a port where nothing
    // listens, unless a test points it at its own server.
    setenv("KAVO_PROMOTION_FEED_URL", "https://127.0.0.1:9/app2app/feed.json", 0);
    // No test ever writes into the player's own data folder: by default the writable directory is in it too.
    setenv("KAVO_DATA_DIR", (own / "data").c_str(), 0);
    return true;
}();

}  // namespace

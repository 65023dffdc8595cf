// Gives every test process the environment it runs in, whoever starts it (CTest, a debugger, a shell):
// headless SDL drivers and the build's asset and source folders. Values set from outside win.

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
    // No test ever writes into the player's own data folder: by default the writable directory is this process's.
    std::string data = (std::filesystem::temp_directory_path() / ("kavo-test-data-" + std::to_string(::getpid()))).string();
    setenv("KAVO_DATA_DIR", data.c_str(), 0);
    return true;
}();

}  // namespace

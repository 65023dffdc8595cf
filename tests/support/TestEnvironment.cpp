// Gives every test process the environment it runs in, whoever starts it (CTest, a debugger, a shell):
// headless SDL drivers and the build's asset and source folders. Values set from outside win.

#include <cstdlib>

namespace {

const bool environmentReady = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("KAVO_ASSET_DIR", KAVO_TEST_ASSET_DIR, 0);
    setenv("KAVO_SOURCE_DIR", KAVO_TEST_SOURCE_DIR, 0);
    return true;
}();

}  // namespace

// Game test processes start as the program does: every screen registered and the desktop host as the
// default, on whatever writable directory the test has set when the host is first used.

#include "app/ScreenRegistry.h"
#include "engine/FileUtils.h"
#include "host/DesktopHost.h"
#include "host/HostBridge.h"

namespace {

const bool gameReady = [] {
    registerGameScreens();
    host::setDefaultHostFactory(
        [] { return std::make_unique<host::DesktopHost>(engine::FileUtils::instance().writablePath()); });
    return true;
}();

}  // namespace

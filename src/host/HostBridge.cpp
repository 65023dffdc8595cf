#include "host/HostBridge.h"

#include <mutex>

#include "engine/FileUtils.h"
#include "host/DesktopHost.h"

namespace host {
namespace {

std::mutex hostMutex;
std::unique_ptr<HostBridge> installedHost;

}  // namespace

HostBridge& currentHost() {
    std::lock_guard lock(hostMutex);
    if (!installedHost) {
        installedHost = std::make_unique<DesktopHost>(engine::FileUtils::instance().writablePath());
    }
    return *installedHost;
}

void setCurrentHost(std::unique_ptr<HostBridge> bridge) {
    std::lock_guard lock(hostMutex);
    installedHost = std::move(bridge);
}

}  // namespace host

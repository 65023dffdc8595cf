#include "host/HostBridge.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace host {
namespace {

std::mutex hostMutex;
std::unique_ptr<HostBridge> installedHost;
std::function<std::unique_ptr<HostBridge>()> defaultFactory;

}  // namespace

void setDefaultHostFactory(std::function<std::unique_ptr<HostBridge>()> factory) {
    std::lock_guard lock(hostMutex);
    defaultFactory = std::move(factory);
}

HostBridge& currentHost() {
    std::lock_guard lock(hostMutex);
    if (!installedHost && defaultFactory) installedHost = defaultFactory();
    if (!installedHost) {
        std::fprintf(stderr, "kavo: no host was installed\n");
        std::abort();
    }
    return *installedHost;
}

void setCurrentHost(std::unique_ptr<HostBridge> bridge) {
    std::lock_guard lock(hostMutex);
    installedHost = std::move(bridge);
}

}  // namespace host

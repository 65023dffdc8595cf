/*
 * Keeps the one current host and the factory that makes it on first demand, both under hostMutex.
 */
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

HostBridge* findCurrentHost() {
    std::lock_guard lock(hostMutex);
    // The factory runs with hostMutex held, which is not recursive, so it must not ask for the
    // current host itself. A null result is tried again on the next call.
    if (!installedHost && defaultFactory) installedHost = defaultFactory();
    return installedHost.get();
}

HostBridge& currentHost() {
    HostBridge* host = findCurrentHost();
    if (!host) {
        std::fprintf(stderr, "kavo: no host was installed\n");
        std::abort();
    }
    return *host;
}

void setCurrentHost(std::unique_ptr<HostBridge> bridge) {
    std::lock_guard lock(hostMutex);
    installedHost = std::move(bridge);
}

}  // namespace host

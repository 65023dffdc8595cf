#include "engine/platform/Platform.h"

#include "engine/platform/DesktopPlatform.h"

namespace engine {

// The one place that picks the back-end of a build; a browser build compiles its own back-end here.
std::unique_ptr<Platform> Platform::createDefault() {
    return std::make_unique<DesktopPlatform>();
}

}  // namespace engine

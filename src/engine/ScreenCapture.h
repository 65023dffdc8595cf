#pragma once
// Captures the whole frame to an image file once it has been drawn.

#include <functional>
#include <string>

namespace engine {

/// Writes the next drawn frame to `fileName` (JPEG for ".jpg"/".jpeg", else PNG), in the writable directory
/// unless the name is absolute, then calls `done(succeeded, fullPath)` on the main thread. Main thread only.
void captureScreen(std::function<void(bool succeeded, const std::string& fullPath)> done,
                   const std::string& fileName);

}  // namespace engine

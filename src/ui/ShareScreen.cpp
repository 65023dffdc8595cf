/*
 * Captures the screen to one fixed file, then hands its path and a text to the share sheet from
 * the capture's callback; a failed capture opens nothing.
 */
#include "ui/ShareScreen.h"

#include <utility>

#include "core/NativeController.h"
#include "engine/ScreenCapture.h"

namespace share {

void captureScreenshot(std::function<void(bool succeeded, const std::string& path)> done) {
    engine::captureScreen(std::move(done), kScreenshotFile);
}

void shareScreenWith(std::string text) {
    captureScreenshot([text = std::move(text)](bool succeeded, const std::string& path) {
        if (succeeded) NativeController::openShareDialog(text, path);
    });
}

}  // namespace share

/*
 * Queues a callback for after the next draw, which reads the viewport's pixels back from the
 * renderer and encodes them by file extension. The result is reported through the caller's
 * callback on failure as well as success.
 */
#include "engine/ScreenCapture.h"

#include <SDL.h>

#include <vector>

#include "engine/Director.h"
#include "engine/platform/Platform.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"

namespace engine {
namespace {

constexpr int kJpegQuality = 90;

// Ignores case, so ".JPG" counts as JPEG too. The length check keeps the pointer from starting
// before the text.
bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           SDL_strcasecmp(text.c_str() + text.size() - suffix.size(), suffix.c_str()) == 0;
}

bool writeFrame(SDL_Renderer* renderer, const std::string& path) {
    // Drawing is confined to the picture's box (the bars of a letterboxed window are not the game's).
    SDL_Rect box{};
    if (renderer) SDL_RenderGetViewport(renderer, &box);
    int w = box.w, h = box.h;
    // Without a renderer the box stays zero, so that case fails here too.
    if (w <= 0 || h <= 0) return false;
    // Four bytes per RGBA pixel; the cast comes first so that the product is computed in size_t,
    // not int.
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0)
        return false;
    auto image = Image::fromPixels(w, h, pixels.data(), w * 4);
    if (!image) return false;
    bool jpeg = endsWith(path, ".jpg") || endsWith(path, ".jpeg");
    return jpeg ? image->saveJpeg(path, kJpegQuality) : image->savePng(path);
}

}  // namespace

void captureScreen(std::function<void(bool, const std::string&)> done, const std::string& fileName) {
    std::string path = !fileName.empty() && fileName.front() == '/'
                           ? fileName
                           : FileUtils::instance().writablePath() + fileName;
    Director* director = Director::getInstance();
    director->runAfterNextDraw([director, path, done = std::move(done)] {
        // An empty path or one ending in a slash names no file, so it fails without reading the
        // frame.
        bool succeeded = !path.empty() && path.back() != '/' && writeFrame(director->getPlatform().renderer(), path);
        if (done) done(succeeded, path);
    });
}

}  // namespace engine

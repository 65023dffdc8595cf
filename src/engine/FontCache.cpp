#include "engine/FontCache.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "engine/FileUtils.h"

namespace engine {

FontCache& FontCache::instance() {
    static FontCache cache;
    return cache;
}

FontCache::FontCache() : ready_(TTF_Init() == 0) {}

FontCache::~FontCache() {
    clear();
    // SDL_ttf counts its initialisations, so this leaves other users of it running.
    if (ready_) TTF_Quit();
}

TTF_Font* FontCache::getFont(const std::string& fileName, int pixelSize, int faceIndex) {
    if (!ready_ || pixelSize <= 0 || faceIndex < 0) return nullptr;
    std::string path = FileUtils::instance().fullPathForFilename(fileName);
    if (path.empty()) return nullptr;
    Key key{path, faceIndex, std::min(pixelSize, kMaxPixelSize)};
    auto found = fonts_.find(key);
    if (found != fonts_.end()) {
        found->second.lastUse = ++clock_;
        return found->second.font;
    }
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), std::get<2>(key), faceIndex);
    if (!font) return nullptr;
    if (fonts_.size() >= kMaxOpenFonts) evictLeastRecentlyUsed();
    fonts_.emplace(key, Entry{font, ++clock_});
    return font;
}

void FontCache::clear() {
    for (auto& [key, entry] : fonts_) TTF_CloseFont(entry.font);
    fonts_.clear();
}

void FontCache::evictLeastRecentlyUsed() {
    auto oldest = std::min_element(fonts_.begin(), fonts_.end(), [](const auto& a, const auto& b) {
        return a.second.lastUse < b.second.lastUse;
    });
    TTF_CloseFont(oldest->second.font);
    fonts_.erase(oldest);
}

}  // namespace engine

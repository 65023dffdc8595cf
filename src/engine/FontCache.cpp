/*
 * Serves fonts from a map keyed by full path, face and size; a miss opens the font from a
 * memory-mapped file. Each file is mapped once for all its faces and sizes and stays mapped until
 * clear(), even after its fonts are evicted. A counter raised on each use decides which font is
 * closed at the limit.
 */
#include "engine/FontCache.h"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // The key holds the clamped size, so requests for 1500 and 2000 pixels share the entry for
    // 1024.
    Key key{path, faceIndex, std::min(pixelSize, kMaxPixelSize)};
    auto found = fonts_.find(key);
    if (found != fonts_.end()) {
        found->second.lastUse = ++clock_;
        return found->second.font;
    }
    const MappedFile* file = mappedFile(path);
    SDL_RWops* bytes = file ? SDL_RWFromConstMem(file->data, static_cast<int>(file->size)) : nullptr;
    // SDL_ttf closes `bytes` with the font, also when opening fails.
    TTF_Font* font = bytes ? TTF_OpenFontIndexRW(bytes, 1, std::get<2>(key), faceIndex) : nullptr;
    if (!font) return nullptr;
    // Evicting only after a successful open means a bad file costs no cached font; doing it before
    // the insertion keeps the new font from being chosen.
    if (fonts_.size() >= kMaxOpenFonts) evictLeastRecentlyUsed();
    fonts_.emplace(key, Entry{font, ++clock_});
    return font;
}

void FontCache::clear() {
    // Fonts still read from the mappings, so they are closed before the files are unmapped.
    for (auto& [key, entry] : fonts_) TTF_CloseFont(entry.font);
    fonts_.clear();
    for (auto& [path, file] : files_) munmap(file.data, file.size);
    files_.clear();
}

const FontCache::MappedFile* FontCache::mappedFile(const std::string& path) {
    if (auto found = files_.find(path); found != files_.end()) return &found->second;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    void* data = MAP_FAILED;
    // mmap() refuses an empty length, and SDL takes the size as an int.
    if (fstat(fd, &info) == 0 && info.st_size > 0 && info.st_size <= INT32_MAX)
        data = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);  // the mapping stays
    if (data == MAP_FAILED) return nullptr;
    // Map entries do not move when others are added, so the pointer holds until clear().
    return &files_.emplace(path, MappedFile{data, static_cast<size_t>(info.st_size)}).first->second;
}

void FontCache::evictLeastRecentlyUsed() {
    auto oldest = std::min_element(fonts_.begin(), fonts_.end(), [](const auto& a, const auto& b) {
        return a.second.lastUse < b.second.lastUse;
    });
    TTF_CloseFont(oldest->second.font);
    fonts_.erase(oldest);
}

}  // namespace engine

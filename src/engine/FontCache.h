#pragma once
// Opened TrueType fonts, shared by every label and kept open between uses. Main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "engine/platform/SdlTypes.h"

namespace engine {

/// Opens each (font file, face, pixel size) once and keeps a bounded number of them open.
class FontCache {
  public:
    /// The process-wide cache; it starts SDL_ttf on first use.
    static FontCache& instance();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    /// The font of a resource name (through FileUtils) or absolute path at `pixelSize` pixels per em, face
    /// `faceIndex` of a collection; nullptr when the file is missing or unreadable. The cache owns the font;
    /// it stays valid until the next call (a later call may close the least recently used one).
    TTF_Font* getFont(const std::string& fileName, int pixelSize, int faceIndex = 0);
    /// Closes every font and lets go of their files.
    void clear();
    /// Number of open fonts.
    size_t size() const { return fonts_.size(); }

    /// Most fonts kept open at once.
    static constexpr size_t kMaxOpenFonts = 32;
    /// Largest pixel size opened; bigger requests are clamped so one label cannot ask for a giant raster.
    static constexpr int kMaxPixelSize = 1024;

  private:
    /// A font file mapped into memory: FreeType then reads its tables without a system call each, which
    /// makes opening a size two to three times quicker, and only the pages it reads take memory.
    struct MappedFile {
        void* data = nullptr;
        size_t size = 0;
    };

    FontCache();
    void evictLeastRecentlyUsed();
    /// The mapping of `path`, made on first use; nullptr when the file cannot be mapped.
    const MappedFile* mappedFile(const std::string& path);

    using Key = std::tuple<std::string, int, int>;  // full path, face, pixel size
    struct Entry {
        TTF_Font* font;
        uint64_t lastUse;
    };
    bool ready_ = false;
    uint64_t clock_ = 0;
    std::map<Key, Entry> fonts_;
    std::map<std::string, MappedFile> files_;  // by full path; outlive the fonts read from them
};

}  // namespace engine

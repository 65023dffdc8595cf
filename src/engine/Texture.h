#pragma once
// A texture to draw from (a region of a shared atlas page, or an SDL texture of its own) and the cache that
// loads each image file once and keeps it across screens within a memory budget.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/SdlTypes.h"

#include "engine/ImagePrefetcher.h"
#include "engine/Ref.h"
#include "engine/TextureAtlas.h"
#include "engine/Types.h"

namespace engine {

/// Pixels to draw from; destroyed (its atlas region given back) with the last reference. Main thread only.
class Texture : public Ref {
  public:
    /// A texture of its own holding a copy of `surface`, or nullptr when the renderer refuses it.
    /// `sourceScale` is the surface's pixels per pixel of the full-size image it stands for (1/2 for a
    /// half-size copy).
    static Texture* createFromSurface(SDL_Renderer* renderer, SDL_Surface* surface, float sourceScale = 1);
    /// A texture of its own for a `width` x `height` image still being decoded: `upload(true)` makes its SDL
    /// texture when it is first drawn from (nullptr when the decoding failed: it then draws nothing);
    /// `upload(false)` only lets the decoding go when it is destroyed undrawn.
    static Texture* createPending(int width, int height, float sourceScale,
                                  std::function<SDL_Texture*(bool upload)> upload);
    /// A texture drawn from a w x h raster already written to an atlas region.
    static Texture* createInRegion(TextureAtlas::Region region, int width, int height, float sourceScale = 1);
    ~Texture() override;
    /// The SDL texture to draw from: the page for an atlas region; nullptr for an image that failed to decode.
    SDL_Texture* sdl() const {
        if (upload_) bindDecoded();
        return region_.page ? region_.page->sdl() : own_;
    }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    /// The size in window units: the full-size image's pixel size divided by the content scale factor.
    Size getContentSize() const;
    /// Pixels of this texture per pixel of the full-size image.
    float getSourceScale() const { return sourceScale_; }
    bool isInAtlas() const { return region_.page != nullptr; }
    /// Texture coordinates over this texture (0..1) mapped to coordinates of what sdl() returns.
    Vec2 pageUv(Vec2 uv) const;
    UvRect pageUv(UvRect uv) const;
    /// Rewrites the pixels in place when `surface` fits where these were (a label re-rendered no wider and
    /// no higher); false, and no change, otherwise.
    bool replacePixels(SDL_Surface* surface);
    /// Bytes of pixels this texture holds.
    size_t byteSize() const { return static_cast<size_t>(width_) * height_ * 4; }

  private:
    Texture(SDL_Texture* own, int width, int height, float sourceScale);
    void bindDecoded() const;
    Texture(TextureAtlas::Region region, int width, int height, float sourceScale);

    mutable SDL_Texture* own_ = nullptr;
    mutable std::function<SDL_Texture*(bool)> upload_;  // while the pixels are still being decoded
    TextureAtlas::Region region_;
    int width_, height_;
    int pageWidth_, pageHeight_;
    float sourceScale_;
};

/// Loads image files into textures once, keyed by the file they came from. Of an image made in several sizes
/// (the full size and, under "half/" and "quarter/", a half and a quarter of it) it loads the smallest that is
/// still at least as large as the image is shown. Textures nothing else holds are kept, least recently used
/// dropped first, while they fit the budget. Owned by the Director. Main thread only.
class TextureCache {
  public:
    /// Bytes of textures kept for later screens when nothing shows them.
    static constexpr size_t kDefaultBudgetBytes = 12u << 20;

    /// Takes over `prefetcher` (images requested before the renderer existed) when given one.
    explicit TextureCache(SDL_Renderer* renderer, std::unique_ptr<ImagePrefetcher> prefetcher = nullptr);
    /// The texture of an image resource (resolved through the file search paths), or nullptr.
    Texture* addImage(const std::string& fileName);
    /// The texture of an image resource with its colour channels multiplied by `tint`'s and its alpha by
    /// `tint.a` as a sprite's colour and opacity multiply them when drawn, or nullptr. The untinted image is
    /// cached too, from the same decoding, for addImage().
    Texture* addTintedImage(const std::string& fileName, Color4B tint);
    /// Starts decoding, off the main thread, the images a screen about to be built will ask addImage() for;
    /// those cached already are skipped.
    void prefetch(const std::vector<std::string>& fileNames);
    /// Images asked for by prefetch() and not yet taken by addImage().
    size_t prefetchesPending() const { return prefetcher_->pending(); }
    /// Caches a texture made from `surface` under `key` (replacing any), or nullptr.
    Texture* addSurface(const std::string& key, SDL_Surface* surface, float sourceScale = 1);
    /// A texture of `surface` that is not cached (text rasters), packed in the atlas when it fits.
    Texture* createTexture(SDL_Surface* surface);
    /// The cached texture for a key, or nullptr.
    Texture* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    /// Drops textures that nothing but the cache holds, least recently used first, until those left fit the
    /// budget; then atlas pages nothing uses.
    void removeUnusedTextures();
    void setBudgetBytes(size_t bytes) { budgetBytes_ = bytes; }
    size_t getBudgetBytes() const { return budgetBytes_; }
    /// Bytes held by textures that only the cache holds.
    size_t unusedBytes() const;
    size_t size() const { return textures_.size(); }
    /// Packs new textures into shared pages (the default) or gives each its own.
    void setAtlasEnabled(bool enabled) { atlasEnabled_ = enabled; }
    const TextureAtlas& atlas() const { return atlas_; }
    /// The resource name of the copy of `fileName` to load when one of its pixels is shown over `shownPixels`
    /// screen pixels, and that copy's pixels per full-size pixel.
    static std::pair<std::string, float> variantFor(const std::string& fileName, float shownPixels);
    /// Asks `prefetcher` to decode the copies of `fileNames` that addImage() will load when a full-size pixel
    /// is shown over `shownPixels` screen pixels.
    static void requestVariants(ImagePrefetcher& prefetcher, const std::vector<std::string>& fileNames,
                                float shownPixels);

  private:
    struct Entry {
        RefPtr<Texture> texture;
        mutable uint64_t lastUse;
    };
    Texture* touch(const Entry& entry) const;
    /// The image of `path`: taken from the prefetcher when it was asked for, else decoded now.
    std::unique_ptr<Image> decode(const std::string& path);
    /// A texture taking its pixels when first drawn, for an image too large for the atlas that a worker is
    /// decoding now; nullptr otherwise.
    Texture* addImageWhileDecoding(const std::string& path, float sourceScale);
    /// A texture of `surface`: in the atlas when it fits (after giving back the slots of atlas textures only
    /// the cache holds, before a new page is started), else of its own.
    Texture* makeTexture(SDL_Surface* surface, float sourceScale);
    void removeUnusedAtlasTextures();

    SDL_Renderer* renderer_;
    TextureAtlas atlas_;
    bool atlasEnabled_ = true;
    size_t budgetBytes_ = kDefaultBudgetBytes;
    std::unordered_map<std::string, Entry> textures_;
    mutable uint64_t clock_ = 0;
    // Last, so that its workers stop first; shared with the textures still waiting for their pixels.
    std::shared_ptr<ImagePrefetcher> prefetcher_;
};

}  // namespace engine

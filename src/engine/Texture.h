#pragma once
// A GPU texture and the cache that loads each image file once.

#include <string>
#include <unordered_map>

#include "engine/platform/SdlTypes.h"

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

/// An SDL texture with its pixel size; destroyed with the last reference.
class Texture : public Ref {
  public:
    /// A texture holding a copy of `surface`, or nullptr.
    static Texture* createFromSurface(SDL_Renderer* renderer, SDL_Surface* surface);
    ~Texture() override;
    SDL_Texture* sdl() const { return texture_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    /// The size in window units: pixel size divided by the content scale factor.
    Size getContentSize() const;

  private:
    Texture(SDL_Texture* texture, int width, int height)
        : texture_(texture), width_(width), height_(height) {}
    SDL_Texture* texture_;
    int width_, height_;
};

/// Loads image files into textures once, keyed by full path. Owned by the Director. Main thread only.
class TextureCache {
  public:
    explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    /// The texture of an image resource (resolved through the file search paths), or nullptr.
    Texture* addImage(const std::string& fileName);
    /// Caches a texture made from `surface` under `key` (replacing any), or nullptr.
    Texture* addSurface(const std::string& key, SDL_Surface* surface);
    /// The cached texture for a key, or nullptr.
    Texture* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    /// Drops the textures that nothing but the cache holds.
    void removeUnusedTextures();
    size_t size() const { return textures_.size(); }

  private:
    SDL_Renderer* renderer_;
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
};

}  // namespace engine

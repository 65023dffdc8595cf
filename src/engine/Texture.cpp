#include "engine/Texture.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"

namespace engine {

Texture* Texture::createFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    if (!renderer || !surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (!texture) return nullptr;
    auto* result = new Texture(texture, surface->w, surface->h);
    result->autorelease();
    return result;
}

Texture::~Texture() {
    SDL_DestroyTexture(texture_);
}

Size Texture::getContentSize() const {
    float factor = Director::getInstance()->getContentScaleFactor();
    return {width_ / factor, height_ / factor};
}

Texture* TextureCache::addImage(const std::string& fileName) {
    std::string path = FileUtils::instance().fullPathForFilename(fileName);
    if (path.empty()) return nullptr;
    if (Texture* cached = getTextureForKey(path)) return cached;
    // Decoded through Image so that damaged or oversized files are refused before they are decoded.
    auto image = Image::fromFile(path);
    return image ? addSurface(path, image->surface()) : nullptr;
}

Texture* TextureCache::addSurface(const std::string& key, SDL_Surface* surface) {
    Texture* texture = Texture::createFromSurface(renderer_, surface);
    if (texture) textures_[key] = texture;
    return texture;
}

Texture* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& key) {
    textures_.erase(key);
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

void TextureCache::removeUnusedTextures() {
    std::erase_if(textures_, [](const auto& entry) { return entry.second->referenceCount() == 1; });
}

}  // namespace engine

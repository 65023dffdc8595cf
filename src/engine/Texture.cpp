/*
 * Turns decoded images into drawable textures and keeps them under their resolved path for reuse.
 * A lookup picks the resolution copy that suits the screen, tries the map, then an image still
 * being decoded, and finally decodes on the spot; the pixels go into a shared atlas page if they
 * fit, otherwise into a texture of their own. New textures are autoreleased, so a holder must
 * retain them, and a reference count of 1 on a map entry marks it as held by the cache alone. A
 * counter stamped at each lookup gives the order in which unused entries are dropped.
 */
#include "engine/Texture.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"

namespace engine {
namespace {

/// The smaller copies the asset pipeline makes of every image, as (folder, pixels per full-size pixel),
/// smallest first.
constexpr std::pair<const char*, float> kVariants[] = {{"quarter/", 0.25f}, {"half/", 0.5f}};

}  // namespace

Texture::Texture(SDL_Texture* own, int width, int height, float sourceScale)
    : own_(own), width_(width), height_(height), pageWidth_(width), pageHeight_(height),
      sourceScale_(sourceScale) {}

Texture::Texture(TextureAtlas::Region region, int width, int height, float sourceScale)
    : region_(std::move(region)), width_(width), height_(height), pageWidth_(TextureAtlas::kPagePixels),
      pageHeight_(TextureAtlas::kPagePixels), sourceScale_(sourceScale) {}

Texture* Texture::createFromSurface(SDL_Renderer* renderer, SDL_Surface* surface, float sourceScale) {
    if (!renderer || !surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (!texture) return nullptr;
    auto* result = new Texture(texture, surface->w, surface->h, sourceScale);
    result->autorelease();
    return result;
}

Texture* Texture::createPending(int width, int height, float sourceScale,
                                std::function<SDL_Texture*(bool upload)> upload) {
    // The size is known before the pixels are, so layout can use the texture at once while own_
    // stays null.
    auto* result = new Texture(nullptr, width, height, sourceScale);
    result->upload_ = std::move(upload);
    result->autorelease();
    return result;
}

void Texture::bindDecoded() const {
    // Emptying upload_ before the call makes this a one-time step: after a failed decode own_
    // stays null and later draws do not try again.
    own_ = std::exchange(upload_, nullptr)(true);
}

Texture* Texture::createInRegion(TextureAtlas::Region region, int width, int height, float sourceScale) {
    auto* result = new Texture(std::move(region), width, height, sourceScale);
    result->autorelease();
    return result;
}

Texture::~Texture() {
    // Still set only if the texture was never drawn from; the call with false lets the callback
    // drop its decoded image without making an SDL texture.
    if (upload_) upload_(false);
    // An atlas texture gives back just its slot, since the page belongs to all the textures cut
    // from it.
    if (region_.page)
        region_.page->release(region_.slot);
    else if (own_)
        SDL_DestroyTexture(own_);
}

Size Texture::getContentSize() const {
    // Dividing by the source scale makes each copy of an image report the same size: at content
    // scale 2, a 200 pixel wide original gives 200 / 2 = 100, and its half-size copy gives 100 /
    // (2 * 0.5) = 100.
    float factor = Director::getInstance()->getContentScaleFactor() * sourceScale_;
    return {width_ / factor, height_ / factor};
}

Vec2 Texture::pageUv(Vec2 uv) const {
    // For a texture of its own the slot is zero and the page size equals the texture size, so
    // coordinates pass through unchanged. In an atlas, u = 0.5 on a 50 pixel wide region at x =
    // 100 gives 125 / 2048.
    return {(region_.slot.x + uv.x * width_) / pageWidth_, (region_.slot.y + uv.y * height_) / pageHeight_};
}

UvRect Texture::pageUv(UvRect uv) const {
    Vec2 topLeft = pageUv(Vec2(uv.u0, uv.v0)), bottomRight = pageUv(Vec2(uv.u1, uv.v1));
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

bool Texture::replacePixels(SDL_Surface* surface) {
    // The limit is the slot, not the current size, so a texture that shrank can grow again up to
    // its slot.
    if (!region_.page || !surface || surface->w > region_.slot.w || surface->h > region_.slot.h) return false;
    if (!region_.page->upload(region_.slot, surface)) return false;
    // Changed only after the upload succeeded; coordinates obtained from pageUv() earlier no
    // longer match if the size differs.
    width_ = surface->w;
    height_ = surface->h;
    return true;
}

std::pair<std::string, float> TextureCache::variantFor(const std::string& fileName, float shownPixels) {
    // Absolute paths skip the smaller copies, as a folder prefix would not make sense in front of
    // them.
    if (!fileName.empty() && fileName.front() != '/')
        for (const auto& [folder, scale] : kVariants)
            if (shownPixels <= scale) {
                // A copy that is not found falls through to the next larger one. At 0.4 shown
                // pixels the quarter is too small, so the half is tried, then the full size.
                std::string path = FileUtils::instance().fullPathForFilename(folder + fileName);
                if (!path.empty()) return {path, scale};
            }
    return {FileUtils::instance().fullPathForFilename(fileName), 1.f};
}

Texture* TextureCache::touch(const Entry& entry) const {
    // A counter rather than a time, so no two uses tie; lastUse is mutable so that const lookups
    // can refresh it.
    entry.lastUse = ++clock_;
    return entry.texture.get();
}

namespace {

/// A copy of `surface` multiplied by `tint` as SDL's software blitters modulate (truncating), or nullptr.
SDL_Surface* tintedCopy(SDL_Surface* surface, Color4B tint) {
    // RGBA32 fixes the byte order as r, g, b, a on any endianness, which the channel indexing
    // below depends on.
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!copy) return nullptr;
    const std::uint8_t factors[4] = {tint.r, tint.g, tint.b, tint.a};
    std::uint8_t products[4][256];
    // Tabulating the products saves a division per pixel channel. A value of 200 with factor 128
    // gives 25600 / 255, truncated to 100.
    for (int channel = 0; channel < 4; ++channel)
        for (int value = 0; value < 256; ++value)
            products[channel][value] = static_cast<std::uint8_t>(value * factors[channel] / 255);
    for (int y = 0; y < copy->h; ++y) {
        // Rows are stepped by pitch, which may be larger than four bytes times the width.
        auto* pixel = static_cast<std::uint8_t*>(copy->pixels) + y * copy->pitch;
        for (int x = 0; x < copy->w; ++x, pixel += 4)
            for (int channel = 0; channel < 4; ++channel) pixel[channel] = products[channel][pixel[channel]];
    }
    return copy;
}

/// Screen pixels per pixel of a full-size image in the running view.
float shownPixels() {
    // With no Director, 1 exceeds both variant scales and so selects the full-size image.
    if (!Director::hasInstance()) return 1;
    Director* director = Director::getInstance();
    return director->getPixelDensity() / director->getContentScaleFactor();
}

}  // namespace

Texture* TextureCache::addImage(const std::string& fileName) {
    auto [path, scale] = variantFor(fileName, shownPixels());
    if (path.empty()) return nullptr;
    // Must come before any decoding, because a prefetched image can be taken once and an existing
    // pending texture may be counting on it.
    if (Texture* cached = getTextureForKey(path)) return cached;
    if (Texture* waiting = addImageWhileDecoding(path, scale)) return waiting;
    std::unique_ptr<Image> image = decode(path);
    return image ? addSurface(path, image->surface(), scale) : nullptr;
}

Texture* TextureCache::addTintedImage(const std::string& fileName, Color4B tint) {
    auto [path, scale] = variantFor(fileName, shownPixels());
    if (path.empty()) return nullptr;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "#%02x%02x%02x%02x", tint.r, tint.g, tint.b, tint.a);
    // The tint becomes part of the key, so each colour has its own entry: 255, 128, 0, 255 appends
    // "#ff8000ff".
    std::string key = path + suffix;
    if (Texture* cached = getTextureForKey(key)) return cached;
    // A cached untinted texture may still be waiting for the prefetcher's pixels: those stay its own.
    bool untintedCached = getTextureForKey(path) != nullptr;
    std::unique_ptr<Image> image = untintedCached ? Image::fromFile(path) : decode(path);
    if (!image) return nullptr;
    if (!untintedCached) addSurface(path, image->surface(), scale);
    SDL_Surface* tinted = tintedCopy(image->surface(), tint);
    Texture* texture = tinted ? addSurface(key, tinted, scale) : nullptr;
    // The texture holds its own copy of the pixels by now; SDL accepts null here, which covers a
    // failed tintedCopy().
    SDL_FreeSurface(tinted);
    return texture;
}

std::unique_ptr<Image> TextureCache::decode(const std::string& path) {
    // Decoded through Image so that damaged or oversized files are refused before they are decoded.
    std::optional<std::unique_ptr<Image>> prefetched = prefetcher_->take(path);
    // An empty optional means there is nothing to take and the file is read here, while a null
    // image inside it is a failed decode and is returned without a second attempt.
    return prefetched ? std::move(*prefetched) : Image::fromFile(path);
}

// Not waited for: a screen built as a fade begins shows its pictures only half a fade later, by when they are
// decoded; drawn earlier, the texture waits for its pixels then.
Texture* TextureCache::addImageWhileDecoding(const std::string& path, float sourceScale) {
    std::optional<std::pair<int, int>> size = prefetcher_->sizeWhileDecoding(path);
    // An atlas region needs its pixels when it is created, so images that would be packed are left
    // to the ordinary path.
    if (!size || (atlasEnabled_ && TextureAtlas::fits(size->first, size->second))) return nullptr;
    // Sharing ownership of the prefetcher lets a pending texture outlive the cache and still reach
    // its image.
    auto upload = [prefetcher = prefetcher_, renderer = renderer_, path](bool upload) -> SDL_Texture* {
        // Taken even when upload is false, so that the prefetcher does not keep an image nobody
        // will draw.
        std::optional<std::unique_ptr<Image>> image = prefetcher->take(path);
        if (!upload || !image || !*image) return nullptr;
        return SDL_CreateTextureFromSurface(renderer, (*image)->surface());
    };
    Texture* texture = Texture::createPending(size->first, size->second, sourceScale, std::move(upload));
    textures_[path] = {texture, ++clock_};
    return texture;
}

// A prefetcher is created when none is given, so the other methods use it without a null check.
TextureCache::TextureCache(SDL_Renderer* renderer, std::unique_ptr<ImagePrefetcher> prefetcher)
    : renderer_(renderer),
      atlas_(renderer),
      prefetcher_(prefetcher ? std::move(prefetcher) : std::make_unique<ImagePrefetcher>()) {}

void TextureCache::prefetch(const std::vector<std::string>& fileNames) {
    std::vector<std::string> uncached;
    float shown = shownPixels();
    // Checks the map directly instead of through getTextureForKey(), so prefetching does not count
    // as a use. Names that resolve to nothing are filtered out in requestVariants().
    for (const std::string& fileName : fileNames)
        if (!textures_.count(variantFor(fileName, shown).first)) uncached.push_back(fileName);
    requestVariants(*prefetcher_, uncached, shown);
}

void TextureCache::requestVariants(ImagePrefetcher& prefetcher, const std::vector<std::string>& fileNames,
                                   float shownPixels) {
    for (const std::string& fileName : fileNames)
        if (std::string path = variantFor(fileName, shownPixels).first; !path.empty()) prefetcher.request(path);
}

Texture* TextureCache::makeTexture(SDL_Surface* surface, float sourceScale) {
    if (atlasEnabled_ && surface && TextureAtlas::fits(surface->w, surface->h)) {
        auto region = atlas_.add(surface, TextureAtlas::Growth::PagesHeld);
        if (!region) {
            // Images kept for later screens make way before a page is added: a frame drawing from two
            // pages switches between them.
            removeUnusedAtlasTextures();
            region = atlas_.add(surface, TextureAtlas::Growth::NewPage);
        }
        if (region) return Texture::createInRegion(std::move(*region), surface->w, surface->h, sourceScale);
    }
    // Also reached when the atlas could not take the surface; a null surface yields nullptr here.
    return Texture::createFromSurface(renderer_, surface, sourceScale);
}

void TextureCache::removeUnusedAtlasTextures() {
    // Erasing an entry destroys its texture, which frees the slot for the retry in makeTexture().
    // Age and budget play no part here.
    std::erase_if(textures_, [](const auto& entry) {
        return entry.second.texture->isInAtlas() && entry.second.texture->referenceCount() == 1;
    });
}

Texture* TextureCache::addSurface(const std::string& key, SDL_Surface* surface, float sourceScale) {
    Texture* texture = makeTexture(surface, sourceScale);
    // On failure an older entry under this key stays. On success the old texture loses the cache's
    // reference but lives on for its other holders.
    if (texture) textures_[key] = {texture, ++clock_};
    return texture;
}

Texture* TextureCache::createTexture(SDL_Surface* surface) {
    return makeTexture(surface, 1);
}

Texture* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : touch(it->second);
}

void TextureCache::removeTextureForKey(const std::string& key) {
    textures_.erase(key);
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    // Has to follow the clear, since pages count as empty once their textures have returned their
    // slots.
    atlas_.dropEmptyPages();
}

size_t TextureCache::unusedBytes() const {
    size_t bytes = 0;
    for (const auto& [key, entry] : textures_)
        if (entry.texture->referenceCount() == 1) bytes += entry.texture->byteSize();
    return bytes;
}

void TextureCache::removeUnusedTextures() {
    // Erasing from an unordered_map leaves iterators to other elements valid, so they can be
    // collected first and erased later.
    std::vector<decltype(textures_)::iterator> unused;
    for (auto it = textures_.begin(); it != textures_.end(); ++it)
        if (it->second.texture->referenceCount() == 1) unused.push_back(it);
    std::sort(unused.begin(), unused.end(),
              [](const auto& a, const auto& b) { return a->second.lastUse < b->second.lastUse; });
    size_t bytes = unusedBytes();
    for (auto it : unused) {
        // With a 12 MB budget and unused textures of 5, 4 and 6 MB, oldest first, dropping the
        // first leaves 10 MB and the loop stops.
        if (bytes <= budgetBytes_) break;
        // The size must be read before the erase, which may destroy the texture.
        bytes -= it->second.texture->byteSize();
        textures_.erase(it);
    }
    atlas_.dropEmptyPages();
}

}  // namespace engine

#include "engine/TextureAtlas.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include <SDL.h>

namespace engine {
namespace {

/// Pages are told apart from other textures by this address in their user data.
char pageMarker;

/// Shelves are made in steps of this many rows, so that rasters of nearly the same height share them.
constexpr int kShelfStep = 4;

/// The renderer's first texture format with alpha: uploads then need no conversion when drawn.
Uint32 pageFormat(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0)
        for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
            Uint32 format = info.texture_formats[i];
            if (!SDL_ISPIXELFORMAT_FOURCC(format) && SDL_ISPIXELFORMAT_ALPHA(format)) return format;
        }
    return SDL_PIXELFORMAT_ARGB8888;
}

/// The pixels of `surface` in `format`, with `padding` pixels around them that repeat its edge pixels (so
/// that filtering at an edge never reads a neighbour's), converted in one pass; nullopt when SDL cannot.
std::optional<std::vector<uint32_t>> paddedPixels(SDL_Surface* surface, Uint32 format, int padding) {
    int width = surface->w + 2 * padding, height = surface->h + 2 * padding;
    std::vector<uint32_t> out(static_cast<size_t>(width) * height);
    auto row = [&](int y) { return out.data() + static_cast<size_t>(y) * width; };
    if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch, format,
                          row(padding) + padding, width * 4) != 0)
        return std::nullopt;
    for (int y = padding; y < padding + surface->h; ++y) {
        uint32_t* line = row(y);
        std::fill(line, line + padding, line[padding]);
        std::fill(line + padding + surface->w, line + width, line[padding + surface->w - 1]);
    }
    for (int y = 0; y < padding; ++y) {
        std::copy_n(row(padding), width, row(y));
        std::copy_n(row(padding + surface->h - 1), width, row(height - 1 - y));
    }
    return out;
}

}  // namespace

bool TextureAtlas::fits(int width, int height) {
    int paddedWidth = width + 2 * kPadding, paddedHeight = height + 2 * kPadding;
    return width > 0 && height > 0 && paddedWidth <= kPagePixels && paddedHeight <= kPagePixels &&
           static_cast<int64_t>(width) * height <= kLargestRegionPixels;
}

std::optional<TextureAtlas::Region> TextureAtlas::add(SDL_Surface* surface, Growth growth) {
    if (!surface || !fits(surface->w, surface->h)) return std::nullopt;
    // The newest page first: older ones are mostly full.
    for (auto it = pages_.rbegin(); it != pages_.rend(); ++it) {
        if (auto slot = (*it)->allocate(surface->w, surface->h)) {
            if ((*it)->upload(*slot, surface)) return Region{*it, *slot};
            (*it)->release(*slot);
            return std::nullopt;
        }
    }
    if (growth == Growth::PagesHeld) return std::nullopt;
    std::shared_ptr<Page> page = Page::create(renderer_);
    if (!page) return std::nullopt;
    pages_.push_back(page);
    auto slot = page->allocate(surface->w, surface->h);
    if (!slot) return std::nullopt;
    if (page->upload(*slot, surface)) return Region{page, *slot};
    page->release(*slot);
    return std::nullopt;
}

void TextureAtlas::dropEmptyPages() {
    if (pages_.empty()) return;
    std::shared_ptr<Page> newest = pages_.back();
    std::erase_if(pages_, [&](const auto& page) { return page != newest && page->liveRegions() == 0; });
}

int TextureAtlas::liveRegions() const {
    int live = 0;
    for (const auto& page : pages_) live += page->liveRegions();
    return live;
}

bool TextureAtlas::isPage(SDL_Texture* texture) {
    return texture && SDL_GetTextureUserData(texture) == &pageMarker;
}

std::shared_ptr<TextureAtlas::Page> TextureAtlas::Page::create(SDL_Renderer* renderer) {
    if (!renderer) return nullptr;
    Uint32 format = pageFormat(renderer);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, kPagePixels, kPagePixels);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_SetTextureUserData(texture, &pageMarker);
    std::shared_ptr<Page> page(new Page(texture, format));
    std::vector<uint32_t> white(static_cast<size_t>(kSolidBlock.w) * kSolidBlock.h, 0xFFFFFFFFu);
    SDL_UpdateTexture(texture, &kSolidBlock, white.data(), kSolidBlock.w * 4);
    page->shelves_.push_back({kSolidBlock.y, kSolidBlock.h, kSolidBlock.w, {}});
    page->top_ = kSolidBlock.h;
    return page;
}

TextureAtlas::Page::~Page() {
    SDL_DestroyTexture(texture_);
}

std::optional<int> TextureAtlas::Page::allocateOnShelf(Shelf& shelf, int paddedWidth) {
    for (auto it = shelf.free.begin(); it != shelf.free.end(); ++it) {
        if (it->width < paddedWidth) continue;
        int x = it->x;
        it->x += paddedWidth;
        it->width -= paddedWidth;
        if (it->width == 0) shelf.free.erase(it);
        return x;
    }
    if (shelf.used + paddedWidth > kPagePixels) return std::nullopt;
    int x = shelf.used;
    shelf.used += paddedWidth;
    return x;
}

std::optional<SDL_Rect> TextureAtlas::Page::allocate(int width, int height) {
    int paddedWidth = width + 2 * kPadding, paddedHeight = height + 2 * kPadding;
    auto slotAt = [&](const Shelf& shelf, int x) {
        ++live_;
        return SDL_Rect{x + kPadding, shelf.y + kPadding, width, shelf.height - 2 * kPadding};
    };
    // The lowest shelf that holds the raster without wasting more than a third of its height.
    std::vector<Shelf*> candidates;
    for (Shelf& shelf : shelves_)
        if (shelf.height >= paddedHeight && shelf.height <= paddedHeight + paddedHeight / 3 + kShelfStep)
            candidates.push_back(&shelf);
    std::sort(candidates.begin(), candidates.end(),
              [](const Shelf* a, const Shelf* b) { return a->height < b->height; });
    for (Shelf* shelf : candidates)
        if (auto x = allocateOnShelf(*shelf, paddedWidth)) return slotAt(*shelf, *x);
    int shelfHeight = (paddedHeight + kShelfStep - 1) / kShelfStep * kShelfStep;
    if (paddedWidth > kPagePixels) return std::nullopt;
    // An emptied shelf high enough is cut to the height needed; the rest stays an empty shelf.
    auto emptied = shelves_.end();
    for (auto it = shelves_.begin(); it != shelves_.end(); ++it)
        if (it->used == 0 && it->height >= shelfHeight && (emptied == shelves_.end() || it->height < emptied->height))
            emptied = it;
    if (emptied != shelves_.end()) {
        if (emptied->height - shelfHeight >= kShelfStep) {
            Shelf rest{emptied->y + shelfHeight, emptied->height - shelfHeight, 0, {}};
            emptied->height = shelfHeight;
            emptied = std::prev(shelves_.insert(std::next(emptied), rest));
        }
        emptied->used = paddedWidth;
        return slotAt(*emptied, 0);
    }
    if (top_ + shelfHeight > kPagePixels) return std::nullopt;
    shelves_.push_back({top_, shelfHeight, paddedWidth, {}});
    top_ += shelfHeight;
    return slotAt(shelves_.back(), 0);
}

bool TextureAtlas::Page::upload(const SDL_Rect& slot, SDL_Surface* surface) {
    if (!surface || surface->w > slot.w || surface->h > slot.h) return false;
    // SDL converts no palette pixels, nor pixels it has to unlock first.
    SDL_Surface* direct = SDL_ISPIXELFORMAT_INDEXED(surface->format->format) || SDL_MUSTLOCK(surface)
                              ? SDL_ConvertSurfaceFormat(surface, format_, 0)
                              : surface;
    if (!direct) return false;
    std::optional<std::vector<uint32_t>> padded = paddedPixels(direct, format_, kPadding);
    if (direct != surface) SDL_FreeSurface(direct);
    SDL_Rect area{slot.x - kPadding, slot.y - kPadding, surface->w + 2 * kPadding, surface->h + 2 * kPadding};
    return padded && SDL_UpdateTexture(texture_, &area, padded->data(), area.w * 4) == 0;
}

void TextureAtlas::Page::release(const SDL_Rect& slot) {
    int shelfY = slot.y - kPadding;
    auto shelf = std::find_if(shelves_.begin(), shelves_.end(), [&](const Shelf& s) { return s.y == shelfY; });
    if (shelf == shelves_.end()) return;
    --live_;
    Span span{slot.x - kPadding, slot.w + 2 * kPadding};
    auto& free = shelf->free;
    free.insert(std::upper_bound(free.begin(), free.end(), span,
                                 [](const Span& a, const Span& b) { return a.x < b.x; }),
                span);
    // Neighbouring free spans become one, and a free span at the end hands its pixels back to the shelf.
    std::vector<Span> merged;
    for (const Span& s : free) {
        if (!merged.empty() && merged.back().x + merged.back().width == s.x)
            merged.back().width += s.width;
        else
            merged.push_back(s);
    }
    if (!merged.empty() && merged.back().x + merged.back().width == shelf->used) {
        shelf->used = merged.back().x;
        merged.pop_back();
    }
    free = std::move(merged);
    if (shelf->used == 0) mergeEmptyShelves();
}

void TextureAtlas::Page::mergeEmptyShelves() {
    // Neighbouring empty shelves become one, so that a raster of another height fits their rows.
    for (size_t i = 0; i + 1 < shelves_.size();) {
        if (shelves_[i].used == 0 && shelves_[i + 1].used == 0) {
            shelves_[i].height += shelves_[i + 1].height;
            shelves_.erase(shelves_.begin() + static_cast<ptrdiff_t>(i) + 1);
        } else {
            ++i;
        }
    }
    // An empty shelf at the top gives its rows back to the page.
    if (shelves_.size() > 1 && shelves_.back().used == 0) {
        top_ = shelves_.back().y;
        shelves_.pop_back();
    }
}

}  // namespace engine

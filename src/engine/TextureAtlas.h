#pragma once
// Pages that small images and text rasters share, so that a frame draws most of its quads from one texture
// in one call. Each page is packed in shelves (rows of regions of about the same height); a freed region is
// reused by the next one that fits its shelf, and emptied shelves merge and are cut anew to the height asked.

#include <memory>
#include <optional>
#include <vector>

#include "engine/platform/SdlTypes.h"

namespace engine {

/// A packed page and where a region sits in it; shared by the Textures cut from it. Main thread only.
class TextureAtlas {
  public:
    /// Side of a page in pixels; a power of two, so that texture coordinates of whole pixels are exact.
    static constexpr int kPagePixels = 2048;
    /// Rasters of more pixels than this (a thirty-second of a page) get a texture of their own: large art
    /// would fill pages that small images and text then could not share.
    static constexpr int kLargestRegionPixels = kPagePixels * kPagePixels / 32;
    /// Pixels around each region that repeat its edge, so that filtering never reaches a neighbour.
    static constexpr int kPadding = 1;
    /// Every page keeps an opaque white block here: plain-colour shapes are drawn from it, in the same call as
    /// the page's images.
    static constexpr SDL_Rect kSolidBlock{0, 0, 4, 4};

    class Page;
    /// Where a region lives: its page and its slot there (without the padding). The slot is as high as its
    /// shelf, so a raster of the same width or narrower and up to that height can be rewritten in place.
    struct Region {
        std::shared_ptr<Page> page;
        SDL_Rect slot{};
    };

    explicit TextureAtlas(SDL_Renderer* renderer) : renderer_(renderer) {}
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    /// Whether a w x h raster is packed here rather than given its own texture.
    static bool fits(int width, int height);
    /// Whether add() may start a page when the pages held are full.
    enum class Growth { PagesHeld, NewPage };
    /// Copies `surface` into a free region of a page; nullopt when it does not fit one, there is no room (and
    /// `growth` forbids a new page) or the renderer cannot make a page.
    std::optional<Region> add(SDL_Surface* surface, Growth growth);
    /// Drops pages that no region uses any more, keeping the newest (the next raster will likely land there).
    void dropEmptyPages();
    /// Pages held now.
    size_t pageCount() const { return pages_.size(); }
    /// Regions in use over all pages.
    int liveRegions() const;
    /// Whether an SDL texture is an atlas page, so that it carries the white block.
    static bool isPage(SDL_Texture* texture);

  private:
    SDL_Renderer* renderer_;
    std::vector<std::shared_ptr<Page>> pages_;
};

/// One page: an SDL texture and its shelves. Regions are given back when the Texture using them goes.
class TextureAtlas::Page {
  public:
    /// A page texture for `renderer` with its white block, or nullptr.
    static std::shared_ptr<Page> create(SDL_Renderer* renderer);
    ~Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    SDL_Texture* sdl() const { return texture_; }
    /// Reserves a slot for a w x h raster (plus padding); nullopt when no shelf has room.
    std::optional<SDL_Rect> allocate(int width, int height);
    /// Writes a surface's pixels at the top left of a slot (the surface must fit it), repeating the edge
    /// pixels into the padding.
    bool upload(const SDL_Rect& slot, SDL_Surface* surface);
    /// Gives a slot back.
    void release(const SDL_Rect& slot);
    /// Slots in use.
    int liveRegions() const { return live_; }

  private:
    struct Span {
        int x, width;
    };
    struct Shelf {
        int y, height;
        int used;                // pixels from the left edge handed out at some point
        std::vector<Span> free;  // spans given back, left of `used`
    };
    Page(SDL_Texture* texture, Uint32 format) : texture_(texture), format_(format) {}
    std::optional<int> allocateOnShelf(Shelf& shelf, int paddedWidth);
    void mergeEmptyShelves();

    SDL_Texture* texture_;
    Uint32 format_;
    std::vector<Shelf> shelves_;
    int top_ = 0;  // rows below the last shelf are unused
    int live_ = 0;
};

}  // namespace engine

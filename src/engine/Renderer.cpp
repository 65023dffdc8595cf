#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/TextureAtlas.h"

namespace engine {
namespace {

SDL_BlendMode toSdl(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

/// Whether pixel corners bottom left, bottom right, top right, top left form an upright rectangle (mirrored
/// or not).
bool isAxisAligned(const SDL_FPoint p[4]) {
    constexpr float kEpsilon = 1e-3f;
    auto near = [](float a, float b) { return std::fabs(a - b) < kEpsilon; };
    return near(p[0].y, p[1].y) && near(p[3].y, p[2].y) && near(p[0].x, p[3].x) && near(p[1].x, p[2].x);
}

/// Whether pixel corners bottom left, bottom right, top right, top left form a rectangle at any angle: its
/// diagonals halve each other and two neighbouring edges meet at a right angle.
bool isRectangle(const SDL_FPoint p[4]) {
    constexpr float kEpsilon = 1e-2f;
    float ax = p[1].x - p[0].x, ay = p[1].y - p[0].y, bx = p[3].x - p[0].x, by = p[3].y - p[0].y;
    bool parallelogram = std::fabs(p[0].x + p[2].x - p[1].x - p[3].x) < kEpsilon &&
                         std::fabs(p[0].y + p[2].y - p[1].y - p[3].y) < kEpsilon;
    float lengths = std::hypot(ax, ay) * std::hypot(bx, by);
    return parallelogram && lengths > 0 && std::fabs(ax * bx + ay * by) < kEpsilon * lengths;
}

/// The pixels whose centres lie inside [low, high) - the ones SDL's triangles would fill - as a whole-pixel
/// start and length: SDL's software renderer truncates a fractional rectangle, which leaves a column
/// unfilled between neighbouring quads (the cells of a nine-slice image) and rescales a one-to-one copy.
std::pair<float, float> pixelSpan(float low, float high) {
    float start = std::round(low);
    return {start, std::round(high) - start};
}

bool allInside(const std::vector<SDL_Vertex>& vertices, const SDL_Rect& clip) {
    return std::all_of(vertices.begin(), vertices.end(), [&](const SDL_Vertex& v) {
        return v.position.x >= clip.x && v.position.x <= clip.x + clip.w && v.position.y >= clip.y &&
               v.position.y <= clip.y + clip.h;
    });
}

/// The point a fraction `t` of the way from `p` to `q`.
SDL_Vertex between(const SDL_Vertex& p, const SDL_Vertex& q, float t) {
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    auto mixChannel = [&](Uint8 a, Uint8 b) { return static_cast<Uint8>(std::lround(mix(a, b))); };
    return {{mix(p.position.x, q.position.x), mix(p.position.y, q.position.y)},
            {mixChannel(p.color.r, q.color.r), mixChannel(p.color.g, q.color.g), mixChannel(p.color.b, q.color.b),
             mixChannel(p.color.a, q.color.a)},
            {mix(p.tex_coord.x, q.tex_coord.x), mix(p.tex_coord.y, q.tex_coord.y)}};
}

/// The centre of an atlas page's white block.
constexpr SDL_FPoint kSolidUv{
    (TextureAtlas::kSolidBlock.x + TextureAtlas::kSolidBlock.w / 2.f) / TextureAtlas::kPagePixels,
    (TextureAtlas::kSolidBlock.y + TextureAtlas::kSolidBlock.h / 2.f) / TextureAtlas::kPagePixels};

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer) : sdl_(renderer) {
    SDL_RendererInfo info{};
    softwareRasterizer_ =
        renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    quadPath_ = softwareRasterizer_ ? QuadPath::Copy : QuadPath::Geometry;
}

void Renderer::beginFrame(Size units, Size pixels) {
    units_ = units;
    scaleX_ = units.width > 0 ? pixels.width / units.width : 1;
    scaleY_ = units.height > 0 ? pixels.height / units.height : 1;
    drawCalls_ = 0;
    textureSwitches_ = 0;
    runOpen_ = false;
    batchTexture_ = nullptr;
    clips_.clear();
    clipApplied_ = false;
    SDL_RenderSetClipRect(sdl_, nullptr);
}

void Renderer::addTriangles(SDL_Texture* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                            const int* indices, int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    bool solid = !texture;
    startRun(solid ? solidRunTexture(blend) : texture, blend);
    scratch_.clear();
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        SDL_FPoint uv = solid ? kSolidUv : SDL_FPoint{v.uv.x, v.uv.y};
        scratch_.push_back({toPixels(v.position), {v.color.r, v.color.g, v.color.b, v.color.a}, uv});
    }
    if (clips_.empty() || allInside(scratch_, clips_.back())) {
        int base = static_cast<int>(vertices_.size());
        vertices_.insert(vertices_.end(), scratch_.begin(), scratch_.end());
        for (int i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
        return;
    }
    for (int i = 0; i + 2 < indexCount; i += 3)
        addClippedTriangle(scratch_[indices[i]], scratch_[indices[i + 1]], scratch_[indices[i + 2]]);
}

void Renderer::addClippedTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    // Sutherland-Hodgman against the clip rectangle's four edges, colour and texture coordinate interpolated.
    const SDL_Rect& clip = clips_.back();
    std::vector<SDL_Vertex> polygon = {a, b, c}, next;
    auto cut = [&](auto inside, auto crossing) {
        next.clear();
        for (size_t i = 0; i < polygon.size(); ++i) {
            const SDL_Vertex& from = polygon[i];
            const SDL_Vertex& to = polygon[(i + 1) % polygon.size()];
            bool fromIn = inside(from), toIn = inside(to);
            if (fromIn) next.push_back(from);
            if (fromIn != toIn) next.push_back(between(from, to, crossing(from, to)));
        }
        polygon.swap(next);
    };
    auto along = [](float p, float q, float edge) { return (edge - p) / (q - p); };
    float left = static_cast<float>(clip.x), right = static_cast<float>(clip.x + clip.w);
    float top = static_cast<float>(clip.y), bottom = static_cast<float>(clip.y + clip.h);
    cut([&](const SDL_Vertex& v) { return v.position.x >= left; },
        [&](const SDL_Vertex& p, const SDL_Vertex& q) { return along(p.position.x, q.position.x, left); });
    cut([&](const SDL_Vertex& v) { return v.position.x <= right; },
        [&](const SDL_Vertex& p, const SDL_Vertex& q) { return along(p.position.x, q.position.x, right); });
    cut([&](const SDL_Vertex& v) { return v.position.y >= top; },
        [&](const SDL_Vertex& p, const SDL_Vertex& q) { return along(p.position.y, q.position.y, top); });
    cut([&](const SDL_Vertex& v) { return v.position.y <= bottom; },
        [&](const SDL_Vertex& p, const SDL_Vertex& q) { return along(p.position.y, q.position.y, bottom); });
    if (polygon.size() < 3) return;
    int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), polygon.begin(), polygon.end());
    for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i)
        for (int index : {base, base + i, base + i + 1}) indices_.push_back(index);
}

SDL_Texture* Renderer::solidRunTexture(BlendMode blend) const {
    return runOpen_ && blend == batchBlend_ && TextureAtlas::isPage(batchTexture_) ? batchTexture_ : nullptr;
}

void Renderer::startRun(SDL_Texture* texture, BlendMode blend) {
    if (runOpen_ && texture == batchTexture_ && blend == batchBlend_) return;
    if (runOpen_ && !batchTexture_ && blend == batchBlend_ && TextureAtlas::isPage(texture)) {
        // A run of plain colour followed by an atlas page: the page's white block draws that colour, so the
        // run goes on as the page's.
        for (SDL_Vertex& vertex : vertices_) vertex.tex_coord = kSolidUv;
        batchTexture_ = texture;
        return;
    }
    flush();
    if (texture != batchTexture_) ++textureSwitches_;
    ++drawCalls_;
    runOpen_ = true;
    batchTexture_ = texture;
    batchBlend_ = blend;
}

void Renderer::addQuad(SDL_Texture* texture, BlendMode blend, const Vec2 corners[4], UvRect uv,
                       Color4B color) {
    if (quadPath_ == QuadPath::Copy) {
        const SDL_FPoint pixels[4] = {toPixels(corners[0]), toPixels(corners[1]), toPixels(corners[2]),
                                      toPixels(corners[3])};
        if (isAxisAligned(pixels)) {
            copyQuad(texture, blend, pixels, uv, color);
            return;
        }
        if (texture && isRectangle(pixels)) {
            copyRotatedQuad(texture, blend, pixels, uv, color);
            return;
        }
    }
    if (texture && softwareRasterizer_) {
        float widthPixels =
            std::max(corners[0].distance(corners[1]), corners[3].distance(corners[2])) * scaleX_;
        float heightPixels =
            std::max(corners[0].distance(corners[3]), corners[1].distance(corners[2])) * scaleY_;
        int columns = static_cast<int>(std::ceil(widthPixels / kSoftwareCellPixels));
        int rows = static_cast<int>(std::ceil(heightPixels / kSoftwareCellPixels));
        if (columns > 1 || rows > 1) {
            addQuadGrid(texture, blend, corners, uv, color, std::max(columns, 1), std::max(rows, 1));
            return;
        }
    }
    static constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
    const Vertex quad[4] = {{corners[0], color, {uv.u0, uv.v1}},
                            {corners[1], color, {uv.u1, uv.v1}},
                            {corners[2], color, {uv.u1, uv.v0}},
                            {corners[3], color, {uv.u0, uv.v0}}};
    addTriangles(texture, blend, quad, 4, kQuadIndices, 6);
}

void Renderer::copyQuad(SDL_Texture* texture, BlendMode blend, const SDL_FPoint pixels[4], UvRect uv,
                        Color4B color) {
    // A plain rectangle is filled (cheaper than a copy), yet counted in an open page's run: a GPU would draw
    // it from the page's white block.
    startRun(texture ? texture : solidRunTexture(blend), blend);
    flush();  // geometry of the same run queued before this quad is drawn first
    // Corners are bottom left, bottom right, top right, top left: a right edge left of the left one, or a top
    // below the bottom, is a mirrored quad.
    int flip = SDL_FLIP_NONE;
    if ((pixels[1].x < pixels[0].x) != (uv.u1 < uv.u0)) flip |= SDL_FLIP_HORIZONTAL;
    if ((pixels[3].y > pixels[0].y) != (uv.v1 < uv.v0)) flip |= SDL_FLIP_VERTICAL;
    auto [x, w] = pixelSpan(std::min(pixels[0].x, pixels[1].x), std::max(pixels[0].x, pixels[1].x));
    auto [y, h] = pixelSpan(std::min(pixels[0].y, pixels[3].y), std::max(pixels[0].y, pixels[3].y));
    SDL_FRect destination{x, y, w, h};
    if (destination.w <= 0 || destination.h <= 0) return;
    applyClip(clips_.empty() ? nullptr : &clips_.back());
    if (!texture) {
        SDL_SetRenderDrawBlendMode(sdl_, toSdl(blend));
        SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(sdl_, &destination);
        return;
    }
    SDL_Rect source;
    if (!sourceRect(texture, uv, source)) return;
    prepareCopy(texture, blend, color);
    if (flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(sdl_, texture, &source, &destination);
    else
        SDL_RenderCopyExF(sdl_, texture, &source, &destination, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void Renderer::copyRotatedQuad(SDL_Texture* texture, BlendMode blend, const SDL_FPoint pixels[4], UvRect uv,
                               Color4B color) {
    startRun(texture, blend);
    flush();
    SDL_Rect source;
    if (!sourceRect(texture, uv, source)) return;
    float width = std::round(std::hypot(pixels[1].x - pixels[0].x, pixels[1].y - pixels[0].y));
    float height = std::round(std::hypot(pixels[3].x - pixels[0].x, pixels[3].y - pixels[0].y));
    if (width <= 0 || height <= 0) return;
    // The bottom edge gives the angle (clockwise on screen, as SDL turns); a top left corner on the other
    // side of it than an upright image's is a mirror image.
    double radians = std::atan2(pixels[1].y - pixels[0].y, pixels[1].x - pixels[0].x);
    float upX = static_cast<float>(std::sin(radians)), upY = static_cast<float>(-std::cos(radians));
    bool mirrored = (pixels[3].x - pixels[0].x) * upX + (pixels[3].y - pixels[0].y) * upY < 0;
    int flip = SDL_FLIP_NONE;
    if (uv.u1 < uv.u0) flip |= SDL_FLIP_HORIZONTAL;
    if (mirrored != (uv.v1 < uv.v0)) flip |= SDL_FLIP_VERTICAL;
    float centreX = (pixels[0].x + pixels[2].x) / 2, centreY = (pixels[0].y + pixels[2].y) / 2;
    SDL_FRect destination{std::round(centreX - width / 2), std::round(centreY - height / 2), width, height};
    applyClip(clips_.empty() ? nullptr : &clips_.back());
    prepareCopy(texture, blend, color);
    // The nearest texel, as SDL's software triangles take it: its smoothed rotation costs as much as they do.
    SDL_ScaleMode scaleMode = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(texture, &scaleMode);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    SDL_RenderCopyExF(sdl_, texture, &source, &destination, radians * 180 / std::numbers::pi, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
    SDL_RenderFlush(sdl_);  // the scale mode is read when the copy is carried out
    SDL_SetTextureScaleMode(texture, scaleMode);
}

bool Renderer::sourceRect(SDL_Texture* texture, UvRect uv, SDL_Rect& source) {
    int width = 0, height = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
    float left = std::min(uv.u0, uv.u1) * width, right = std::max(uv.u0, uv.u1) * width;
    float top = std::min(uv.v0, uv.v1) * height, bottom = std::max(uv.v0, uv.v1) * height;
    source.x = static_cast<int>(std::lround(left));
    source.y = static_cast<int>(std::lround(top));
    source.w = static_cast<int>(std::lround(right)) - source.x;
    source.h = static_cast<int>(std::lround(bottom)) - source.y;
    return source.w > 0 && source.h > 0;
}

void Renderer::prepareCopy(SDL_Texture* texture, BlendMode blend, Color4B color) {
    SDL_SetTextureBlendMode(texture, toSdl(blend));
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
}

void Renderer::addQuadGrid(SDL_Texture* texture, BlendMode blend, const Vec2 corners[4], UvRect uv,
                           Color4B color, int columns, int rows) {
    // Bilinear in the corners, so that rotated and sheared quads are cut the same way as upright ones.
    auto at = [&](float s, float t) {
        Vec2 bottom = corners[0] + (corners[1] - corners[0]) * s;
        Vec2 top = corners[3] + (corners[2] - corners[3]) * s;
        return bottom + (top - bottom) * t;
    };
    for (int row = 0; row < rows; ++row) {
        float t0 = static_cast<float>(row) / rows, t1 = static_cast<float>(row + 1) / rows;
        for (int column = 0; column < columns; ++column) {
            float s0 = static_cast<float>(column) / columns, s1 = static_cast<float>(column + 1) / columns;
            Vec2 cell[4] = {at(s0, t0), at(s1, t0), at(s1, t1), at(s0, t1)};
            // v runs from the top of the image (v0) down; t runs from the bottom of the quad up.
            UvRect part{uv.u0 + (uv.u1 - uv.u0) * s0, uv.v1 + (uv.v0 - uv.v1) * t1,
                        uv.u0 + (uv.u1 - uv.u0) * s1, uv.v1 + (uv.v0 - uv.v1) * t0};
            static constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
            const Vertex quad[4] = {{cell[0], color, {part.u0, part.v1}},
                                    {cell[1], color, {part.u1, part.v1}},
                                    {cell[2], color, {part.u1, part.v0}},
                                    {cell[3], color, {part.u0, part.v0}}};
            addTriangles(texture, blend, quad, 4, kQuadIndices, 6);
        }
    }
}

void Renderer::flush() {
    if (indices_.empty()) return;
    if (batchTexture_)
        SDL_SetTextureBlendMode(batchTexture_, toSdl(batchBlend_));
    else
        SDL_SetRenderDrawBlendMode(sdl_, toSdl(batchBlend_));
    if (batchTexture_) {
        // Copies of this texture may have left a colour or alpha modulation on it; vertices carry their own.
        SDL_SetTextureColorMod(batchTexture_, 255, 255, 255);
        SDL_SetTextureAlphaMod(batchTexture_, 255);
    }
    applyClip(nullptr);  // the vertices are clipped already
    SDL_RenderGeometry(sdl_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

void Renderer::pushClip(const Rect& world) {
    SDL_FPoint topLeft = toPixels({world.minX(), world.maxY()});
    SDL_FPoint bottomRight = toPixels({world.maxX(), world.minY()});
    SDL_Rect rect{static_cast<int>(std::floor(topLeft.x)), static_cast<int>(std::floor(topLeft.y)), 0, 0};
    rect.w = std::max(0, static_cast<int>(std::ceil(bottomRight.x)) - rect.x);
    rect.h = std::max(0, static_cast<int>(std::ceil(bottomRight.y)) - rect.y);
    if (!clips_.empty()) {
        SDL_Rect clipped;
        if (!SDL_IntersectRect(&rect, &clips_.back(), &clipped)) clipped = {rect.x, rect.y, 0, 0};
        rect = clipped;
    }
    clips_.push_back(rect);
}

void Renderer::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

void Renderer::applyClip(const SDL_Rect* rect) {
    if (rect ? (clipApplied_ && SDL_RectEquals(rect, &appliedClip_)) : !clipApplied_) return;
    clipApplied_ = rect != nullptr;
    if (!rect) {
        SDL_RenderSetClipRect(sdl_, nullptr);
        return;
    }
    appliedClip_ = *rect;
    // An empty clip rectangle means "no clipping" to SDL; clip to a single off-screen pixel instead.
    SDL_Rect nothing{-1, -1, 1, 1};
    SDL_RenderSetClipRect(sdl_, rect->w > 0 && rect->h > 0 ? rect : &nothing);
}

int Renderer::endFrame() {
    flush();
    return drawCalls_;
}

}  // namespace engine

// Frame cost of the engine against the same geometry drawn with raw SDL calls, in one process.
// Prints the median milliseconds per frame of each and their ratio. Vsync is off, so the figures are the
// drawing's cost, not the display's rate; a requested accelerated renderer that cannot be had is an error.
//   build/bench/frame_bench [--renderer software|accelerated] [--runs N] [--frames N]

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/platform/Platform.h"
#include "engine/DrawNode.h"
#include "engine/HeadlessDriver.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

// Draws one fixed picture in two ways on the same SDL renderer: as a tree of engine nodes and as
// triangles that RawFrame hands straight to SDL. Both sides take sprite placements from
// spriteSpecs, but the rectangle and segment formulas stand in buildEngineScene and again in
// RawFrame, so a change to one must be made in the other or the ratio compares different pictures.
// main needs the view first, then the texture, then the RawFrame, which borrows both renderer and
// texture. It then times the two sides in alternating runs and compares their medians.
constexpr int kSprites = 500, kRects = 50, kSegments = 200;
constexpr float kW = 540, kH = 960;

struct SpriteSpec {
    Vec2 position;
    float rotation;
    Color4B color;
};

// Placement depends on the index alone, so both sides get identical sprites. Sprite 20 lands at
// (740 mod 540, 1060 mod 960) = (200, 100), turned 140 degrees. The colour casts wrap modulo 256:
// sprite 100 has red 300, stored as 44.
std::vector<SpriteSpec> spriteSpecs() {
    std::vector<SpriteSpec> specs;
    for (int i = 0; i < kSprites; ++i)
        specs.push_back({{std::fmod(i * 37.f, kW), std::fmod(i * 53.f, kH)},
                         static_cast<float>(i * 7 % 360),
                         {static_cast<uint8_t>(i * 3), static_cast<uint8_t>(255 - i), 200, 160}});
    return specs;
}

// The caller owns the surface and must free it. Its opaque white leaves each sprite's tint and
// alpha to decide the colour, and its side of 32 is repeated in RawFrame::draw.
SDL_Surface* makeImage() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    return s;
}

// Children are added as sprites, rectangles, then segments, the order in which RawFrame draws
// them.
Scene* buildEngineScene(Texture* texture) {
    Scene* scene = Scene::create();
    for (const SpriteSpec& placement : spriteSpecs()) {
        Sprite* s = Sprite::createWithTexture(texture);
        s->setPosition(placement.position);
        s->setRotation(placement.rotation);
        s->setColor({placement.color.r, placement.color.g, placement.color.b});
        // The tint passed above carries no alpha, so the spec's 160 goes in separately as opacity.
        s->setOpacity(placement.color.a);
        scene->addChild(s);
    }
    for (int i = 0; i < kRects; ++i) {
        LayerColor* rect = LayerColor::create({50, static_cast<uint8_t>(i * 5), 90, 255}, 40, 30);
        rect->setPosition(std::fmod(i * 71.f, kW), std::fmod(i * 97.f, kH));
        scene->addChild(rect);
    }
    DrawNode* draw = DrawNode::create();
    // Start and end wrap separately, so some segments cross most of the view: number 40 runs from
    // x = 520 to 580 mod 540 = 40.
    for (int i = 0; i < kSegments; ++i)
        draw->drawSegment({std::fmod(i * 13.f, kW), std::fmod(i * 29.f, kH)},
                          {std::fmod(i * 13.f + 60, kW), std::fmod(i * 29.f + 40, kH)}, 3,
                          {1, 0.5f, 0.2f, 1});
    scene->addChild(draw);
    return scene;
}

/// The same frame written directly against SDL: hand-batched geometry, one call per texture run.
class RawFrame {
  public:
    // Both pointers are borrowed and must outlive this object. The unchanging geometry is built
    // here, outside the timed frames.
    RawFrame(SDL_Renderer* renderer, SDL_Texture* texture) : renderer_(renderer), texture_(texture) {
        specs_ = spriteSpecs();
        buildPlainGeometry();
    }
    void draw() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        // Clearing keeps the vectors' capacity, so later frames refill them without allocating.
        vertices_.clear();
        indices_.clear();
        // Half the image's side in view units: 16 at a content scale of 1, 8 at a scale of 2.
        float half = 32 / 2.f / Director::getInstance()->getContentScaleFactor();
        for (const SpriteSpec& s : specs_) {
            // Positions here have y pointing up, where a positive angle turns anticlockwise; the
            // minus sign makes positive degrees turn clockwise on screen.
            float r = -s.rotation * std::numbers::pi_v<float> / 180;
            float c = std::cos(r), sn = std::sin(r);
            const float corners[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
            // Texture rows run downwards, so the two lower corners take v = 1.
            const float uvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            int base = static_cast<int>(vertices_.size());
            for (int k = 0; k < 4; ++k) {
                float x = s.position.x + c * corners[k][0] - sn * corners[k][1];
                float y = s.position.y + sn * corners[k][0] + c * corners[k][1];
                // SDL's y points down, so y = 100 becomes 860.
                vertices_.push_back(
                    {{x, kH - y}, {s.color.r, s.color.g, s.color.b, s.color.a}, {uvs[k][0], uvs[k][1]}});
            }
            // Two triangles share four vertices; the second sprite, with base 4, adds 4, 5, 6, 4,
            // 6, 7.
            for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
        }
        // SDL_RenderGeometry takes the blend mode from the texture when there is one and from the
        // renderer when there is none, so each call needs its own setting.
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer_, nullptr, plain_.data(), static_cast<int>(plain_.size()),
                           plainIndices_.data(), static_cast<int>(plainIndices_.size()));
        SDL_RenderPresent(renderer_);
    }

  private:
    /// Rectangles and segments never change: their triangles are built once, like the draw node's.
    void buildPlainGeometry() {
        // (x, y) is the lower left corner with y up: y = 10 and h = 30 give SDL rows 950 up to
        // 920.
        auto quad = [&](float x, float y, float w, float h, SDL_Color color) {
            int base = static_cast<int>(plain_.size());
            plain_.push_back({{x, kH - y}, color, {}});
            plain_.push_back({{x + w, kH - y}, color, {}});
            plain_.push_back({{x + w, kH - y - h}, color, {}});
            plain_.push_back({{x, kH - y - h}, color, {}});
            for (int k : {0, 1, 2, 0, 2, 3}) plainIndices_.push_back(base + k);
        };
        for (int i = 0; i < kRects; ++i)
            quad(std::fmod(i * 71.f, kW), std::fmod(i * 97.f, kH), 40, 30,
                 {50, static_cast<uint8_t>(i * 5), 90, 255});
        // A temporary draw node computes the triangles, so both sides use the same segment shapes;
        // the RefPtr holds it while they are copied.
        RefPtr<DrawNode> segments = DrawNode::create();
        for (int i = 0; i < kSegments; ++i)
            segments->drawSegment({std::fmod(i * 13.f, kW), std::fmod(i * 29.f, kH)},
                                  {std::fmod(i * 13.f + 60, kW), std::fmod(i * 29.f + 40, kH)}, 3,
                                  {1, 0.5f, 0.2f, 1});
        // The node's indices start at 0, so they are shifted past the 50 rectangles' 200 vertices.
        int base = static_cast<int>(plain_.size());
        for (const Vertex& v : segments->vertices())
            plain_.push_back(
                {{v.position.x, kH - v.position.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {}});
        for (int index : segments->indices()) plainIndices_.push_back(base + index);
    }

    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    std::vector<SpriteSpec> specs_;
    std::vector<SDL_Vertex> vertices_, plain_;
    std::vector<int> indices_, plainIndices_;
};

// Gives the mean over one run, reading the clock only at its ends. frames must be above zero.
double millisPerFrame(int frames, const auto& frame) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) frame();
    std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / frames;
}

// Sorts its own copy and needs at least one value. Fifteen runs give the eighth smallest; an even
// count gives the upper of the middle two.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    bool accelerated = false;
    int runs = 15, frames = 60;
    // Arguments are read in pairs: an unknown pair is skipped, and so is a last option without a
    // value.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--renderer")) accelerated = !std::strcmp(argv[i + 1], "accelerated");
        // atoi gives 0 for text that is no number, which becomes 1 here, so median never gets an
        // empty list.
        if (!std::strcmp(argv[i], "--runs")) runs = std::max(1, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--frames")) frames = std::max(1, std::atoi(argv[i + 1]));
    }
    // SDL reads this hint when it creates a renderer, so it must be set before createView.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    HeadlessDriver driver(static_cast<int>(kW), static_cast<int>(kH));
    // These options must also be in place before the view is created.
    if (accelerated) {
        ViewOptions options = Director::getInstance()->getViewOptions();
        options.softwareRenderer = false;
        options.headless = false;
        Director::getInstance()->setViewOptions(options);
    }
    if (!driver.createView("frame bench")) {
        std::fprintf(stderr, "no view: %s\n", SDL_GetError());
        return 1;
    }
    Director* director = Director::getInstance();
    // Nothing in the scene moves, so drawing has to be forced for each timed engine frame to
    // include it.
    driver.drawEveryFrame(true);
    SDL_Surface* image = makeImage();
    Texture* texture = director->getTextureCache().addSurface("bench-image", image);
    SDL_FreeSurface(image);
    director->runWithScene(buildEngineScene(texture));
    RawFrame raw(director->getPlatform().renderer(), texture->sdl());
    SDL_RendererInfo info;
    SDL_GetRendererInfo(director->getPlatform().renderer(), &info);
    // Checks what SDL actually created, since a request alone does not prove the renderer's kind.
    if (accelerated && (info.flags & SDL_RENDERER_SOFTWARE || !(info.flags & SDL_RENDERER_ACCELERATED))) {
        std::fprintf(stderr, "frame_bench: asked for an accelerated renderer, got %s\n", info.name);
        return 1;
    }
    if (info.flags & SDL_RENDERER_PRESENTVSYNC) {
        std::fprintf(stderr, "frame_bench: vsync is on for %s; the figures would be the display's rate\n",
                     info.name);
        return 1;
    }

    driver.step(10);  // warm up both paths
    for (int i = 0; i < 10; ++i) raw.draw();
    std::vector<double> engineRuns, rawRuns;
    // Alternating the sides spreads slow changes in machine speed over both.
    for (int run = 0; run < runs; ++run) {
        engineRuns.push_back(millisPerFrame(frames, [&] { director->mainLoop(1.f / 60); }));
        rawRuns.push_back(millisPerFrame(frames, [&] { raw.draw(); }));
    }
    double engineMs = median(engineRuns), rawMs = median(rawRuns);
    std::printf("renderer: %s, vsync off, %d runs of %d frames, draw calls per engine frame: %d\n", info.name,
                runs, frames, director->getDrawCalls());
    std::printf("engine: %.3f ms/frame (median)\n", engineMs);
    std::printf("raw SDL: %.3f ms/frame (median)\n", rawMs);
    // Above 1 the engine is slower: 1.5 ms against 1.0 ms prints 1.500.
    std::printf("ratio engine/raw: %.3f\n", engineMs / rawMs);
    return 0;
}

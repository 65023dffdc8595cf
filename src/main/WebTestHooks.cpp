// Only in the browser test build: lets the browser tests see what the player sees, so that they touch the page
// where a button or a number is shown and read what the game stored.
//  - kavo_test_find(kind, value): a JSON array of the visible nodes whose name ("name"), text ("text"), tag
//    ("tag") or shown image file ("image": a sprite's, or a button's normal image) matches ("any": every
//    visible node, to tell when a screen has come to rest), each with its text, tag, opacity, text colour and
//    drawn lines (labels), and centre and bounds in CSS pixels of the canvas;
//  - kavo_test_localized(key): a string of the game's table in the language it shows;
//  - kavo_test_save_int(key, value), kavo_test_load_int(key), kavo_test_load_float(key): the game's own
//    stored settings, to seed a state a player reaches only after many runs and to check what a run stored;
//  - kavo_test_screens() and kavo_test_open(name): the screens of the build, opened as the game opens them,
//    for pictures of every screen; kavo_test_fading(): a fade between screens runs (touches reach nobody);
//  - kavo_test_hold(held): stops the game's clock and frames (the page keeps showing the last frame) or
//    starts them again, for a picture of a screen that moves on by itself.
//  - kavo_test_play_effect(file, loop, pitch, pan, gain), kavo_test_effect_playing(id),
//    kavo_test_play_music(file), kavo_test_music_playing(): the game's sound player, as the screens call it,
//    for sounds the tests measure.

#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>
#include <string>

#include "core/LocalizedString.h"
#include "core/SaveData.h"
#include "core/ScreenCatalog.h"
#include "engine/AudioPlayer.h"
#include "engine/Director.h"
#include "engine/HeadlessDriver.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/platform/Platform.h"

namespace {

/// The image a node shows: a sprite's texture, or a button's normal image's.
const engine::Texture* shownTexture(const engine::Node* node) {
    if (auto* item = dynamic_cast<const engine::MenuItem*>(node)) node = item->getNormalImage();
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite ? sprite->getTexture() : nullptr;
}

bool matches(const engine::Node* node, const std::string& kind, const std::string& value) {
    if (kind == "any") return true;
    if (kind == "name") return node->getName() == value;
    if (kind == "text") return node->getDescriptionText() == value;
    if (kind == "tag") return std::to_string(node->getTag()) == value;
    if (kind == "image") {
        const engine::Texture* texture = shownTexture(node);
        return texture && texture == engine::Director::getInstance()->getTextureCache().addImage(value);
    }
    return false;
}

bool shown(const engine::Node* node) {
    for (const engine::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

std::string hexColour(engine::Color4B c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// Window units (origin bottom left) to CSS pixels of the canvas (origin top left).
struct CssMapping {
    engine::PixelBox box;
    engine::Size units;
    float pixelsPerPoint;
    float x(float u) const { return (box.x + u * box.width / units.width) / pixelsPerPoint; }
    float y(float u) const { return (box.y + (units.height - u) * box.height / units.height) / pixelsPerPoint; }
};

nlohmann::json describe(const engine::Node* node, const CssMapping& css) {
    engine::NodeInfo info = engine::HeadlessDriver::info(node);
    const engine::Rect& r = info.worldBounds;
    nlohmann::json found = {{"name", node->getName()},
                            {"tag", node->getTag()},
                            {"text", info.text},
                            {"opacity", info.opacity},
                            {"x", css.x(info.worldCenter.x)},
                            {"y", css.y(info.worldCenter.y)},
                            {"left", css.x(r.minX())},
                            {"top", css.y(r.maxY())},
                            {"right", css.x(r.maxX())},
                            {"bottom", css.y(r.minY())}};
    if (auto* label = dynamic_cast<const engine::Label*>(node)) {
        found["color"] = hexColour(label->getTextColor());
        // What the font could draw of the text: a character the font lacks is left out of the lines.
        std::string drawn;
        for (const engine::LabelLine& line : label->getLines()) drawn += line.text + "\n";
        found["drawn"] = drawn;
    }
    return found;
}

void collect(const engine::Node* node, const std::string& kind, const std::string& value, const CssMapping& css,
             nlohmann::json& out) {
    if (matches(node, kind, value) && shown(node)) out.push_back(describe(node, css));
    for (const engine::Node* child : node->getChildren()) collect(child, kind, value, css, out);
}

/// Keeps an answer alive until the next call of the same hook.
const char* answer(std::string& slot, std::string text) {
    slot = std::move(text);
    return slot.c_str();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* kavo_test_find(const char* kind, const char* value) {
    static std::string slot;
    auto* director = engine::Director::getInstance();
    nlohmann::json found = nlohmann::json::array();
    if (engine::Node* scene = director->getRunningScene()) {
        CssMapping css{director->getViewport().box(), director->getWinSize(),
                       director->getPlatform().pixelsPerPoint()};
        collect(scene, kind, value, css, found);
    }
    return answer(slot, found.dump());
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* kavo_test_localized(const char* key) {
    static std::string slot;
    return answer(slot, LocalizedString(key, key));
}

extern "C" EMSCRIPTEN_KEEPALIVE void kavo_test_save_int(const char* key, int value) {
    SaveData::saveInt(key, value);
}

extern "C" EMSCRIPTEN_KEEPALIVE int kavo_test_load_int(const char* key) {
    return SaveData::loadInt(key);
}

extern "C" EMSCRIPTEN_KEEPALIVE double kavo_test_load_float(const char* key) {
    return SaveData::loadFloat(key);
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* kavo_test_screens() {
    static std::string slot;
    return answer(slot, nlohmann::json(ScreenCatalog::availableNames()).dump());
}

/// Opens the named screen with its fade; false when the build has no such screen.
extern "C" EMSCRIPTEN_KEEPALIVE int kavo_test_open(const char* name) {
    std::optional<ScreenId> id = ScreenCatalog::fromName(name);
    if (!id || !ScreenCatalog::isAvailable(*id)) return 0;
    ScreenCatalog::open(*id);
    // The frame loop sleeps while nothing moves; a call from the page is no input that would end the sleep.
    engine::Director::getInstance()->getPlatform().wake();
    return 1;
}

extern "C" EMSCRIPTEN_KEEPALIVE int kavo_test_fading() {
    return engine::Director::getInstance()->isInTransition() ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void kavo_test_hold(int held) {
    engine::Director* director = engine::Director::getInstance();
    if (held) {
        director->stopAnimation();
    } else {
        director->startAnimation();
        director->getPlatform().wake();
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE int kavo_test_play_effect(const char* file, int loop, float pitch, float pan,
                                                         float gain) {
    return engine::AudioPlayer::instance().playEffect(file, loop != 0, pitch, pan, gain);
}

extern "C" EMSCRIPTEN_KEEPALIVE int kavo_test_effect_playing(int id) {
    return engine::AudioPlayer::instance().isEffectPlaying(id) ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void kavo_test_play_music(const char* file) {
    engine::AudioPlayer::instance().playBackgroundMusic(file, true);
}

extern "C" EMSCRIPTEN_KEEPALIVE int kavo_test_music_playing() {
    return engine::AudioPlayer::instance().isBackgroundMusicPlaying() ? 1 : 0;
}

// Only in the browser test build: lets the browser tests find what the player sees, so that they touch the
// page where a button or a number is shown. kavo_test_find(kind, value) answers a JSON array of the visible
// nodes whose name ("name"), text ("text") or tag ("tag") matches, each with its text, tag and centre and
// bounds in CSS pixels of the canvas.

#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>

#include <string>

#include "engine/Director.h"
#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/platform/Platform.h"

namespace {

bool matches(const engine::Node* node, const std::string& kind, const std::string& value) {
    if (kind == "name") return node->getName() == value;
    if (kind == "text") return node->getDescriptionText() == value;
    if (kind == "tag") return std::to_string(node->getTag()) == value;
    return false;
}

bool shown(const engine::Node* node) {
    for (const engine::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Window units (origin bottom left) to CSS pixels of the canvas (origin top left).
struct CssMapping {
    engine::PixelBox box;
    engine::Size units;
    float pixelsPerPoint;
    float x(float u) const { return (box.x + u * box.width / units.width) / pixelsPerPoint; }
    float y(float u) const { return (box.y + (units.height - u) * box.height / units.height) / pixelsPerPoint; }
};

void collect(const engine::Node* node, const std::string& kind, const std::string& value, const CssMapping& css,
             nlohmann::json& out) {
    if (matches(node, kind, value) && shown(node)) {
        engine::NodeInfo info = engine::HeadlessDriver::info(node);
        const engine::Rect& r = info.worldBounds;
        out.push_back({{"name", node->getName()},
                       {"tag", node->getTag()},
                       {"text", info.text},
                       {"opacity", info.opacity},
                       {"x", css.x(info.worldCenter.x)},
                       {"y", css.y(info.worldCenter.y)},
                       {"left", css.x(r.minX())},
                       {"top", css.y(r.maxY())},
                       {"right", css.x(r.maxX())},
                       {"bottom", css.y(r.minY())}});
    }
    for (const engine::Node* child : node->getChildren()) collect(child, kind, value, css, out);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* kavo_test_find(const char* kind, const char* value) {
    static std::string answer;
    auto* director = engine::Director::getInstance();
    nlohmann::json found = nlohmann::json::array();
    if (engine::Node* scene = director->getRunningScene()) {
        CssMapping css{director->getViewport().box(), director->getWinSize(),
                       director->getPlatform().pixelsPerPoint()};
        collect(scene, kind, value, css, found);
    }
    answer = found.dump();
    return answer.c_str();
}

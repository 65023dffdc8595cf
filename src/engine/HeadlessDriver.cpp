/*
 * Runs the engine without a window: it configures the shared Director, advances it frame by frame,
 * feeds it touches and keys, looks up nodes in the running scene and saves the picture. The
 * constructor sets the platform and view options that createView() then works with. The destructor
 * destroys the shared Director, so node pointers from the find methods must not be used beyond it.
 */
#include "engine/HeadlessDriver.h"

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "engine/EventDispatcher.h"
#include "engine/Image.h"
#include "engine/MainThread.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/platform/HeadlessPlatform.h"

namespace engine {
namespace {

// Press, move and release share one id, because the dispatcher drops later events whose id differs
// from that of the active touch.
constexpr int kInjectedTouchId = 1;

// Visits a node before its children, depth first. Without firstOnly the search goes on below a
// match, so nested matches are all collected.
void collectInto(Node* node, bool (*match)(const Node*, const void*), const void* what, bool firstOnly,
                 std::vector<Node*>& out) {
    if (match(node, what)) {
        out.push_back(node);
        if (firstOnly) return;
    }
    for (Node* child : node->getChildren()) {
        collectInto(child, match, what, firstOnly, out);
        // Works because the search starts with an empty `out`: anything in it was found in this
        // child's subtree.
        if (firstOnly && !out.empty()) return;
    }
}

}  // namespace

HeadlessDriver::HeadlessDriver(int width, int height) {
    // Keep a driver chosen from outside; otherwise never open a real window or device. The dummy video driver
    // draws into memory through the software renderer without loading any GL stack.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    MainThread::markCurrentThread();
    Director::getInstance()->setPlatform(std::make_unique<HeadlessPlatform>());
    ViewOptions options;
    options.width = width;
    options.height = height;
    options.headless = true;
    options.softwareRenderer = true;
    Director::getInstance()->setViewOptions(options);
    Director::getInstance()->setDrawPolicy(DrawPolicy::WhenAsked);
}

void HeadlessDriver::drawEveryFrame(bool on) {
    Director::getInstance()->setDrawEveryFrame(on);
}

HeadlessDriver::~HeadlessDriver() {
    Director::destroyInstance();
    // Drained last, so that objects autoreleased while the Director is torn down are released too.
    AutoreleasePool::drain();
}

bool HeadlessDriver::createView(const std::string& name) {
    return Director::getInstance()->createView(name);
}

void HeadlessDriver::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(dt);
}

void HeadlessDriver::stepSeconds(float seconds, float dt) {
    double elapsed = 0;
    // The margin absorbs rounding. With 0.3 s and a dt of 0.1, three float steps sum to slightly
    // less than the float 0.3, and a plain comparison would run a fourth frame. A partial frame is
    // rounded up: 0.25 s takes three. dt must be above zero for the loop to end.
    while (elapsed + 1e-6 < seconds) {
        step(1, dt);
        elapsed += dt;
    }
}

void HeadlessDriver::injectTouch(EventDispatcher::TouchPhase phase, Vec2 point) {
    // Input can change the picture, as it does when it comes from the platform.
    Director::getInstance()->setNeedsRedraw();
    Director::getInstance()->getEventDispatcher().dispatchTouch(phase, kInjectedTouchId, point);
}

void HeadlessDriver::touchDown(Vec2 point) {
    injectTouch(EventDispatcher::TouchPhase::Began, point);
}

void HeadlessDriver::touchMove(Vec2 point) {
    injectTouch(EventDispatcher::TouchPhase::Moved, point);
}

void HeadlessDriver::touchUp(Vec2 point) {
    injectTouch(EventDispatcher::TouchPhase::Ended, point);
}

// One step() runs between press and release, so the scene can react to the press. None follows the
// release; the caller steps on to see its effects.
void HeadlessDriver::tap(Vec2 point) {
    touchDown(point);
    step();
    touchUp(point);
}

void HeadlessDriver::tapNode(const Node* node) {
    // The touch carries only a position, so a listener in front of the node can claim it instead.
    if (node) tap(info(node).worldCenter);
}

// Press and release arrive with no frame between them, so code that polls for a held key once a
// frame does not see it.
void HeadlessDriver::pressKey(KeyCode code) {
    Director::getInstance()->setNeedsRedraw();
    auto& dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher.dispatchKey(true, code);
    dispatcher.dispatchKey(false, code);
}

// `match` casts `what` back to the type its caller passed, an int for tags and a std::string for
// names and texts, so the two must agree. The result is empty when no scene is running.
std::vector<Node*> HeadlessDriver::collect(bool (*match)(const Node*, const void*), const void* what,
                                           bool firstOnly) const {
    std::vector<Node*> out;
    if (Scene* scene = Director::getInstance()->getRunningScene())
        collectInto(scene, match, what, firstOnly, out);
    return out;
}

Node* HeadlessDriver::findByTag(int tag) const {
    auto found = collect(
        [](const Node* n, const void* t) { return n->getTag() == *static_cast<const int*>(t); }, &tag, true);
    return found.empty() ? nullptr : found.front();
}

Node* HeadlessDriver::findByName(const std::string& name) const {
    auto found = collect(
        [](const Node* n, const void* s) { return n->getName() == *static_cast<const std::string*>(s); },
        &name, true);
    return found.empty() ? nullptr : found.front();
}

std::vector<Node*> HeadlessDriver::findAllByName(const std::string& name) const {
    return collect(
        [](const Node* n, const void* s) { return n->getName() == *static_cast<const std::string*>(s); },
        &name, false);
}

std::vector<Node*> HeadlessDriver::findAllByText(const std::string& text) const {
    return collect(
        [](const Node* n, const void* s) {
            return n->getDescriptionText() == *static_cast<const std::string*>(s);
        },
        &text, false);
}

// Needs a node that is not null.
NodeInfo HeadlessDriver::info(const Node* node) {
    NodeInfo result{};
    AffineTransform m = node->getNodeToWorldTransform();
    Size size = node->getContentSize();
    result.worldBounds = m.applyToRect({0, 0, size.width, size.height});
    result.worldCenter = m.apply({size.width / 2, size.height / 2});
    result.visible = true;
    // Visible means that the node and all its ancestors have their flag set; opacity and lying
    // outside the view do not count.
    for (const Node* n = node; n; n = n->getParent()) result.visible = result.visible && n->isVisible();
    result.opacity = node->getDisplayedOpacity();
    result.text = node->getDescriptionText();
    return result;
}

bool HeadlessDriver::writePng(const std::string& path) {
    Director* director = Director::getInstance();
    SDL_Renderer* renderer = director->getPlatform().renderer();
    if (!renderer) return false;
    bool written = false;
    // The callback writes to this function's locals by reference, so it relies on the mainLoop()
    // call below to run it before the return.
    director->runAfterNextDraw([&] {
        // Drawing is confined to the picture's box: that is what is read.
        SDL_Rect box{};
        SDL_RenderGetViewport(renderer, &box);
        int w = box.w, h = box.h;
        // Four bytes per pixel with no row padding: 320 by 240 takes 1280 bytes a row and 307200
        // in all. The cast comes first so that the product is computed as size_t.
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0)
            return;
        auto image = Image::fromPixels(w, h, pixels.data(), w * 4);
        written = image && image->savePng(path);
    });
    // A zero-length frame redraws the current state without moving time on.
    director->mainLoop(0);
    return written;
}

}  // namespace engine

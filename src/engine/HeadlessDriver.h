#pragma once
// Runs the engine without a visible window: fixed frame steps, injected touches and keys, node queries and
// PNG frames. Tests, the screenshot tool and the benchmarks drive the game through it.

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Touch.h"
#include "engine/Types.h"

namespace engine {

class Node;

/// What a player would see of a node.
struct NodeInfo {
    Vec2 worldCenter;  ///< centre of the node's content in window units
    Rect worldBounds;  ///< axis-aligned bounds of its content in window units
    bool visible;      ///< it and all its ancestors are visible
    uint8_t opacity;   ///< displayed opacity
    std::string text;  ///< its text, for nodes that show one
};

/// Owns the Director for its lifetime. Main thread only; one at a time.
class HeadlessDriver {
  public:
    /// Puts the Director on the headless platform with SDL's dummy video and audio drivers (unless others are
    /// chosen) for a `width` x `height` view; the view itself is made by the application's launch or by
    /// createView(). Frames are drawn only when a PNG, a capture, drawEveryFrame(true) or another draw policy
    /// asks for them.
    explicit HeadlessDriver(int width = 540, int height = 960);
    ~HeadlessDriver();
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    /// Creates the view directly (for engine tests without an application); false when SDL cannot.
    bool createView(const std::string& name = "headless");
    /// Draws every frame (for draw-call counts and benchmarks) or only frames someone waits for.
    void drawEveryFrame(bool on);
    /// Advances `frames` frames of `dt` seconds each.
    void step(int frames = 1, float dt = kFrame);
    /// Advances frames of `dt` until at least `seconds` have passed.
    void stepSeconds(float seconds, float dt = kFrame);

    /// Touch events at a window point.
    void touchDown(Vec2 point);
    void touchMove(Vec2 point);
    void touchUp(Vec2 point);
    /// Down and up at a point, with one frame between.
    void tap(Vec2 point);
    /// Taps the centre of a node.
    void tapNode(const Node* node);
    /// Presses and releases a key.
    void pressKey(KeyCode code);

    /// The first node with this tag in the running scene (depth first, drawing order), or nullptr.
    Node* findByTag(int tag) const;
    /// The first node with this name in the running scene, or nullptr.
    Node* findByName(const std::string& name) const;
    /// Every node with this name in the running scene.
    std::vector<Node*> findAllByName(const std::string& name) const;
    /// Every node in the running scene whose text equals `text`.
    std::vector<Node*> findAllByText(const std::string& text) const;
    /// What a player would see of a node.
    static NodeInfo info(const Node* node);

    /// Draws a frame (without advancing time) and writes it to a PNG file; false on failure.
    bool writePng(const std::string& path);

    static constexpr float kFrame = 1.f / 60;

  private:
    static void injectTouch(EventDispatcher::TouchPhase phase, Vec2 point);
    std::vector<Node*> collect(bool (*match)(const Node*, const void*), const void* what,
                               bool firstOnly) const;
};

}  // namespace engine

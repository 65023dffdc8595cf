#pragma once
// Actions that change one property of their target over a duration.

#include <array>

#include "engine/Action.h"
#include "engine/Types.h"

namespace engine {

/// Moves the target to a position.
class MoveTo : public ActionInterval {
  public:
    static MoveTo* create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    MoveTo(float duration, Vec2 position) : ActionInterval(duration), end_(position) {}
    Vec2 start_, end_;
};

/// Moves the target by an offset.
class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    MoveBy(float duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}
    Vec2 start_, delta_;
};

/// Scales the target to a uniform or per-axis scale.
class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

/// Fades the target's own opacity to a value.
class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}
    uint8_t start_ = 255, end_;
};

/// Rotates the target to an angle in degrees, straight from its current angle (no shortest-way wrap).
class RotateTo : public ActionInterval {
  public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    RotateTo(float duration, float degrees) : ActionInterval(duration), end_(degrees) {}
    float start_ = 0, end_;
};

/// Rotates the target by an angle in degrees.
class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    RotateBy(float duration, float degrees) : ActionInterval(duration), delta_(degrees) {}
    float start_ = 0, delta_;
};

/// Tints the target's own colour to a value.
class TintTo : public ActionInterval {
  public:
    static TintTo* create(float duration, Color3B color);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    TintTo(float duration, Color3B color) : ActionInterval(duration), end_(color) {}
    Color3B start_, end_;
};

/// The control points and end of a cubic Bezier path, in the target's parent space.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

/// Moves the target along a cubic Bezier path from its position.
class BezierTo : public ActionInterval {
  public:
    static BezierTo* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    BezierTo(float duration, const BezierConfig& config) : ActionInterval(duration), config_(config) {}
    Vec2 start_;
    BezierConfig config_;
};

/// Waits.
class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
    void update(float) override {}

  private:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

}  // namespace engine

#pragma once
// Base classes of actions: something that changes a node over time, stepped by the ActionManager.

#include "engine/Ref.h"

namespace engine {

class Node;

/// An action run on one target node. Main thread only.
class Action : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    /// Binds the action to its target and takes the target's start values.
    virtual void startWithTarget(Node* target) { target_ = target; }
    /// Ends the action early or after its last update; the target is unbound.
    virtual void stop() { target_ = nullptr; }
    /// Advances by `dt` seconds.
    virtual void step(float dt) = 0;
    /// Applies progress `t`, 0 at the start and 1 at the end (eases may overshoot).
    virtual void update(float t) = 0;
    /// True when the action has run to its end.
    virtual bool isDone() const = 0;

    /// The target while running, else nullptr.
    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

  protected:
    Action() = default;
    Node* target_ = nullptr;

  private:
    int tag_ = kInvalidTag;
};

/// An action with a fixed duration.
class FiniteTimeAction : public Action {
  public:
    /// Duration in seconds (0 for instant actions).
    float getDuration() const { return duration_; }

  protected:
    explicit FiniteTimeAction(float duration) : duration_(duration > 0 ? duration : 0) {}
    float duration_;
};

/// An action that spreads its update over its duration. Elapsed time is kept in double so that a run of
/// frames adds up to the duration exactly.
class ActionInterval : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    /// Seconds since start.
    double getElapsed() const { return elapsed_; }

  protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}
    /// Brings the action to `seconds` after its start; the default updates with the clamped fraction.
    virtual void progressTo(double seconds);
    /// Frame times summed in floating point land a hair short of a duration; this much counts as arrived.
    static constexpr double kArrivalEpsilon = 1e-6;

  private:
    double elapsed_ = 0;
};

/// An action that happens at once.
class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

  protected:
    ActionInstant() : FiniteTimeAction(0) {}

  private:
    bool done_ = false;
};

}  // namespace engine

#pragma once
// Actions that happen at once: show, hide, call a function, remove the target.

#include <functional>

#include "engine/Action.h"

namespace engine {

/// Makes the target visible.
class Show : public ActionInstant {
  public:
    static Show* create();
    void update(float t) override;

  private:
    Show() = default;
};

/// Makes the target invisible.
class Hide : public ActionInstant {
  public:
    static Hide* create();
    void update(float t) override;

  private:
    Hide() = default;
};

/// Calls a function.
class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> fn);
    void update(float t) override;

  private:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    std::function<void()> fn_;
};

/// Removes the target from its parent, with clean-up by default.
class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;

  private:
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
    bool cleanup_;
};

}  // namespace engine

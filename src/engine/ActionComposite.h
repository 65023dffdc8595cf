#pragma once
// Actions made of other actions: sequence, spawn and repeat forever.

#include <cstddef>
#include <vector>

#include "engine/Action.h"

namespace engine {

/// Runs actions one after another; a step that ends inside a frame hands the rest of the frame to the next.
class Sequence : public ActionInterval {
  public:
    /// A sequence of the given actions (nullptrs skipped).
    static Sequence* create(std::vector<FiniteTimeAction*> actions);
    template <class... A>
    static Sequence* create(A*... actions) {
        return create(std::vector<FiniteTimeAction*>{actions...});
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  protected:
    void progressTo(double seconds) override;

  private:
    explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, float duration);
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    size_t current_ = 0;
    bool currentStarted_ = false;
    double currentStart_ = 0;
};

/// Runs actions together; it lasts as long as the longest.
class Spawn : public ActionInterval {
  public:
    static Spawn* create(std::vector<FiniteTimeAction*> actions);
    template <class... A>
    static Spawn* create(A*... actions) {
        return create(std::vector<FiniteTimeAction*>{actions...});
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  protected:
    void progressTo(double seconds) override;

  private:
    explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, float duration);
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
};

/// Repeats an interval action for ever; time left over at the end of a cycle starts the next one.
class RepeatForever : public Action {
  public:
    static RepeatForever* create(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override { return false; }

  private:
    explicit RepeatForever(ActionInterval* action) : inner_(action) {}
    RefPtr<ActionInterval> inner_;
    double cycleElapsed_ = 0;
};

}  // namespace engine

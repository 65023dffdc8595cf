/*
 * Turns frame times into progress values: timed actions add up elapsed seconds and update with a
 * fraction, instant ones update with 1 on each step.
 */
#include "engine/Action.h"

#include <algorithm>

namespace engine {
void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    progressTo(elapsed_);
}

void ActionInterval::progressTo(double seconds) {
    // Catches a zero duration before the division, and makes the last update exactly 1.
    if (duration_ <= 0 || seconds + kArrivalEpsilon >= duration_) {
        update(1.f);
        return;
    }
    update(static_cast<float>(std::clamp(seconds / duration_, 0.0, 1.0)));
}

bool ActionInterval::isDone() const {
    return elapsed_ + kArrivalEpsilon >= duration_;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;
    update(1.f);
}

}  // namespace engine

/*
 * Combines child actions into one that runs them in turn, side by side, or over and over. Sequence
 * and Spawn do their work in progressTo(), which takes seconds since the start; their update()
 * converts a fraction to seconds and goes the same way. A child's last update may stop the whole
 * composite, so the loops check target_ after finishing a child.
 */
#include "engine/ActionComposite.h"

#include <algorithm>
#include <numeric>

namespace engine {
namespace {

// Null entries are dropped here, and the RefPtr list keeps the remaining children alive for as
// long as the composite holds it.
std::vector<RefPtr<FiniteTimeAction>> retained(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> out;
    for (FiniteTimeAction* a : actions)
        if (a) out.emplace_back(a);
    return out;
}

/// Finishes a child action: last update, then stop.
void finish(FiniteTimeAction& action) {
    action.update(1.f);
    action.stop();
}

}  // namespace

Sequence* Sequence::create(std::vector<FiniteTimeAction*> actions) {
    auto list = retained(actions);
    float total = std::accumulate(list.begin(), list.end(), 0.f,
                                  [](float sum, const auto& a) { return sum + a->getDuration(); });
    auto* sequence = new Sequence(std::move(list), total);
    sequence->autorelease();
    return sequence;
}

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, float duration)
    : ActionInterval(duration), actions_(std::move(actions)) {}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
    currentStart_ = 0;
}

void Sequence::stop() {
    // Children before current_ were already stopped by finish() and later ones have not started,
    // so at most one needs stopping.
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    progressTo(static_cast<double>(t) * duration_);
}

void Sequence::progressTo(double seconds) {
    Node* target = target_;
    while (current_ < actions_.size()) {
        FiniteTimeAction& action = *actions_[current_];
        if (!currentStarted_) {
            action.startWithTarget(target);
            currentStarted_ = true;
        }
        double end = currentStart_ + action.getDuration();
        // With children of 1 s and 2 s, 1.5 s finishes the first and gives the second (1.5 - 1) /
        // 2 = 0.25. A child of zero length is finished once its start is reached, without the
        // division.
        if (seconds + kArrivalEpsilon < end) {
            action.update(static_cast<float>((seconds - currentStart_) / action.getDuration()));
            return;
        }
        // Cleared before finish(), because a last update that stops this sequence runs stop(),
        // which would otherwise stop the same child as well.
        currentStarted_ = false;
        finish(action);
        // The step may have stopped this sequence (remove-self, stop all): go no further.
        if (!target_) return;
        // Takes the planned end, not the current time, so the excess of a late frame carries over
        // into the next child.
        currentStart_ = end;
        ++current_;
    }
}

Spawn* Spawn::create(std::vector<FiniteTimeAction*> actions) {
    auto list = retained(actions);
    float longest = 0;
    for (const auto& a : list) longest = std::max(longest, a->getDuration());
    auto* spawn = new Spawn(std::move(list), longest);
    spawn->autorelease();
    return spawn;
}

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, float duration)
    : ActionInterval(duration), actions_(std::move(actions)), finished_(actions_.size(), false) {}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    std::fill(finished_.begin(), finished_.end(), false);
    for (auto& action : actions_) action->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) actions_[i]->stop();
    // With the flags set, a repeated stop() leaves the children alone until startWithTarget()
    // clears them.
    std::fill(finished_.begin(), finished_.end(), true);
    ActionInterval::stop();
}

void Spawn::update(float t) {
    progressTo(static_cast<double>(t) * duration_);
}

void Spawn::progressTo(double seconds) {
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction& action = *actions_[i];
        double duration = action.getDuration();
        if (seconds + kArrivalEpsilon < duration) {
            action.update(static_cast<float>(seconds / duration));
        } else {
            // Set before finish() so that a stop() of this spawn from within the child's last
            // update skips this child.
            finished_[i] = true;
            finish(action);
        }
        if (!target_) return;
    }
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* repeat = new RepeatForever(action);
    repeat->autorelease();
    return repeat;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    cycleElapsed_ = 0;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    double duration = inner_->getDuration();
    if (duration <= 0) {
        // Nothing to spread over time: one cycle a frame.
        finish(*inner_);
        if (target_) inner_->startWithTarget(target_);
        return;
    }
    cycleElapsed_ += dt;
    // Leftover time carries into the next cycle: with a 0.5 s child, 1.2 s finishes it twice and
    // leaves 0.2 s, so the update below gets 0.4.
    while (cycleElapsed_ >= duration) {
        cycleElapsed_ -= duration;
        finish(*inner_);
        if (!target_) return;
        inner_->startWithTarget(target_);
    }
    inner_->update(static_cast<float>(cycleElapsed_ / duration));
}

void RepeatForever::update(float t) {
    inner_->update(t);
}

}  // namespace engine

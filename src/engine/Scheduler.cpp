/*
 * Keeps per-frame updates and keyed timers in two lists and calls what is due from update().
 * Removing an entry only flags it and adding one appends it, so callbacks can change the schedule
 * while update() walks the lists. Flagged entries are erased when the pass ends, or at once when
 * no pass is running.
 */
#include "engine/Scheduler.h"

#include <algorithm>

namespace engine {

void Scheduler::scheduleUpdate(const void* target, std::function<void(float)> fn, bool paused) {
    unscheduleUpdate(target);
    updates_.push_back(std::make_unique<Update>(Update{target, std::move(fn), paused}));
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto& u : updates_)
        if (u->target == target) u->removed = true;
    if (!updating_) purgeRemoved();
}

void Scheduler::schedule(std::function<void(float)> fn, const void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    unschedule(key, target);
    timers_.push_back(std::make_unique<Timer>(
        Timer{target, key, std::move(fn), std::max(interval, 0.f), repeat, std::max(delay, 0.f), paused}));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    for (auto& t : timers_)
        if (t->target == target && t->key == key) t->removed = true;
    if (!updating_) purgeRemoved();
}

void Scheduler::unscheduleAllForTarget(const void* target, bool keepUpdate) {
    for (auto& t : timers_)
        if (t->target == target) t->removed = true;
    if (!keepUpdate)
        for (auto& u : updates_)
            if (u->target == target) u->removed = true;
    if (!updating_) purgeRemoved();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const auto& t) { return !t->removed && t->target == target && t->key == key; });
}

void Scheduler::pauseTarget(const void* target) {
    for (auto& u : updates_)
        if (u->target == target) u->paused = true;
    for (auto& t : timers_)
        if (t->target == target) t->paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    for (auto& u : updates_)
        if (u->target == target) u->paused = false;
    for (auto& t : timers_)
        if (t->target == target) t->paused = false;
}

bool Scheduler::update(float dt) {
    updating_ = true;
    bool called = false;
    // The count is fixed first, so updates added by callbacks wait for the next frame. Adding may
    // reallocate the vector, but each entry has its own heap object, so the reference taken below
    // stays valid.
    size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        Update& u = *updates_[i];
        // The flag is checked here because an earlier callback of this pass may have removed this
        // entry.
        if (!u.paused && !u.removed) {
            auto fn = u.fn;  // the callback may unschedule itself
            fn(dt);
            called = true;
        }
    }
    size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        Timer& t = *timers_[i];
        if (!t.paused && !t.removed && advance(t, dt)) called = true;
    }
    updating_ = false;
    purgeRemoved();
    return called;
}

double Scheduler::secondsUntilNextCall() const {
    for (const auto& u : updates_)
        if (!u->paused && !u->removed) return 0;
    double next = std::numeric_limits<double>::infinity();
    for (const auto& t : timers_) {
        if (t->paused || t->removed) continue;
        // A timer with a delay of 2 and 0.5 elapsed gives 1.5. An every-frame timer gives 0.
        next = std::min(next, std::max(0.0, dueAfter(*t) - t->elapsed));
    }
    return next;
}

float Scheduler::dueAfter(const Timer& timer) {
    // The first call waits for the delay (or the interval when there is none); later calls wait an interval.
    if (timer.timesFired == 0 && timer.delay > 0) return timer.delay;
    return timer.interval;
}

bool Scheduler::advance(Timer& timer, float dt) {
    bool fired = false;
    auto fire = [&](float elapsed) {
        ++timer.timesFired;
        // A repeat of 2 ends with the third call. The flag is set before the callback runs, so
        // isScheduled() is already false inside the last one.
        if (timer.repeat != kRepeatForever && timer.timesFired > timer.repeat) timer.removed = true;
        auto fn = timer.fn;
        fn(elapsed);
        fired = true;
    };
    timer.elapsed += dt;
    // Several calls fall due in one long frame: each gets its turn.
    while (!timer.removed) {
        float due = dueAfter(timer);
        // An every-frame timer fires once with the frame's own dt. Returning here matters, as a
        // due time of 0 would keep the loop running forever.
        if (due <= 0) {
            fire(dt);
            timer.elapsed = 0;
            return fired;
        }
        // The tolerance keeps a rounding error just short of the due time from delaying the call
        // by a frame.
        if (timer.elapsed + 1e-6 < due) return fired;
        // The remainder carries over, so timers don't drift: an interval of 0.5 and a frame of
        // 1.25 give two calls with 0.5 each and leave 0.25.
        timer.elapsed -= due;
        fire(due);
    }
    return fired;
}

void Scheduler::unscheduleAll() {
    for (auto& u : updates_) u->removed = true;
    for (auto& t : timers_) t->removed = true;
    if (!updating_) purgeRemoved();
}

// Must not run during update(): erasing would shift the indices its loops use and destroy the
// entry whose callback is running.
void Scheduler::purgeRemoved() {
    std::erase_if(updates_, [](const auto& u) { return u->removed; });
    std::erase_if(timers_, [](const auto& t) { return t->removed; });
}

}  // namespace engine

#pragma once
// Per-frame updates and timed callbacks, keyed by their target. Owned by the Director.

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Calls functions every frame or on a timer. Targets are opaque owners (usually nodes). Main thread only.
class Scheduler {
  public:
    static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Calls `fn(dt)` every frame for `target` (one per target; scheduling again replaces it).
    void scheduleUpdate(const void* target, std::function<void(float)> fn, bool paused);
    void unscheduleUpdate(const void* target);
    /// Calls `fn` after `delay`, then every `interval` seconds (every frame for 0), `repeat` + 1 times in all
    /// (kRepeatForever: until unscheduled). A key already in use for the target is replaced.
    void schedule(std::function<void(float)> fn, const void* target, float interval, unsigned repeat,
                  float delay, bool paused, const std::string& key);
    void unschedule(const std::string& key, const void* target);
    /// Drops the target's timers, and its update too unless `keepUpdate`.
    void unscheduleAllForTarget(const void* target, bool keepUpdate = false);
    bool isScheduled(const std::string& key, const void* target) const;
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    /// Runs updates, then timers; what is scheduled meanwhile starts next frame. True when anything was called.
    bool update(float dt);
    /// Frame time until the next call: 0 while an unpaused per-frame update or every-frame timer exists,
    /// infinity when nothing unpaused is scheduled.
    double secondsUntilNextCall() const;
    /// Drops everything.
    void unscheduleAll();

  private:
    struct Update {
        const void* target;
        std::function<void(float)> fn;
        bool paused;
        bool removed = false;
    };
    struct Timer {
        const void* target;
        std::string key;
        std::function<void(float)> fn;
        float interval;
        unsigned repeat;
        float delay;
        bool paused;
        bool removed = false;
        unsigned timesFired = 0;
        double elapsed = 0;
    };
    /// Steps a timer by `dt`; true when it fired.
    bool advance(Timer& timer, float dt);
    /// Frame time from the timer's last call (or start) to its next.
    static float dueAfter(const Timer& timer);
    void purgeRemoved();

    std::vector<std::unique_ptr<Update>> updates_;
    std::vector<std::unique_ptr<Timer>> timers_;
    bool updating_ = false;
};

}  // namespace engine

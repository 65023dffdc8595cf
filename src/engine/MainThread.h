#pragma once
// Hands work from any thread to the engine's main thread.

#include <functional>

namespace engine {

/// A queue of functions that the main thread runs once per frame, before anything else of that frame.
class MainThread {
  public:
    /// Queues `fn` to run on the main thread and wakes a sleeping frame loop; safe from any thread.
    static void post(std::function<void()> fn);
    /// Runs every function queued so far, in posting order; main thread only. Functions posted while
    /// running wait for the next call. True when any ran.
    static bool runPending();
    /// True when functions wait to run.
    static bool hasPending();
    /// What post() calls after queueing, to wake the frame loop (nullptr: nothing). Set by the platform
    /// while its loop runs; `wakeUp` must be safe from any thread.
    static void setWakeUp(void (*wakeUp)());
    /// True on the thread that first called runPending() (or markCurrentThread()).
    static bool isMainThread();
    /// Declares the calling thread the main thread.
    static void markCurrentThread();
};

}  // namespace engine

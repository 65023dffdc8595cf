#pragma once
// Durable writes done in order on one worker thread, so that the frame that asks for them does not wait for
// the disk. Whoever reads what they write waits for them first.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

/// A first-in first-out queue of jobs run one after another on a worker thread (inline in the browser
/// build, which has one thread). Any thread.
class BackgroundWrites {
  public:
    /// The process-wide queue.
    static BackgroundWrites& instance();

    BackgroundWrites() = default;
    /// Runs what is queued, then stops the worker.
    ~BackgroundWrites();
    BackgroundWrites(const BackgroundWrites&) = delete;
    BackgroundWrites& operator=(const BackgroundWrites&) = delete;

    /// Queues `job` after every job posted before it.
    void post(std::function<void()> job);
    /// Returns once every job posted so far has run.
    void waitUntilDone();
    /// True while a posted job has not finished.
    bool busy() const;

  private:
    void work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;  // a job was queued, or the worker should stop
    std::condition_variable done_;  // the queue ran empty
    std::deque<std::function<void()>> queue_;
    bool running_ = false;  // the worker is in a job
    bool stopping_ = false;
    std::thread worker_;  // started with the first job
};

}  // namespace engine

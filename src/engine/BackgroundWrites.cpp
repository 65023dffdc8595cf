/*
 * Runs posted jobs in order on a single worker thread that the first post() starts. Posting,
 * waiting, the busy check and the worker share the queue and the running flag under one mutex,
 * which the worker releases only while a job runs or while it sleeps.
 */
#include "engine/BackgroundWrites.h"

namespace engine {

BackgroundWrites& BackgroundWrites::instance() {
    static BackgroundWrites queue;
    return queue;
}

BackgroundWrites::~BackgroundWrites() {
    waitUntilDone();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void BackgroundWrites::post(std::function<void()> job) {
#ifdef __EMSCRIPTEN__
    job();
    return;
#endif
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
        if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    }
    wake_.notify_one();
}

void BackgroundWrites::waitUntilDone() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the worker pops a job before running it, so the last one may
    // still be in progress.
    done_.wait(lock, [&] { return queue_.empty() && !running_; });
}

bool BackgroundWrites::busy() const {
    std::lock_guard lock(mutex_);
    return !queue_.empty() || running_;
}

void BackgroundWrites::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, with nothing left to write
        std::function<void()> job = std::move(queue_.front());
        queue_.pop_front();
        running_ = true;
        // Unlocked so that other threads, or the job itself, can post meanwhile.
        lock.unlock();
        job();
        lock.lock();
        running_ = false;
        if (queue_.empty()) done_.notify_all();
    }
}

}  // namespace engine

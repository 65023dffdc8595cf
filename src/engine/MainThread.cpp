/*
 * Passes functions from other threads to the main one through a vector guarded by a mutex. post()
 * appends and then calls the wake-up hook; runPending() takes the whole batch and runs it.
 */
#include "engine/MainThread.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

std::mutex queueMutex;
std::vector<std::function<void()>> queue;
std::thread::id mainThreadId;
std::once_flag mainThreadOnce;
std::atomic<void (*)()> wakeUpFn{nullptr};

}  // namespace

void MainThread::post(std::function<void()> fn) {
    {
        std::lock_guard lock(queueMutex);
        queue.push_back(std::move(fn));
    }
    // Called with the mutex released, so the hook may itself use the queue.
    if (auto wakeUp = wakeUpFn.load()) wakeUp();
}

bool MainThread::hasPending() {
    std::lock_guard lock(queueMutex);
    return !queue.empty();
}

void MainThread::setWakeUp(void (*wakeUp)()) {
    wakeUpFn.store(wakeUp);
}

bool MainThread::runPending() {
    std::call_once(mainThreadOnce, [] { mainThreadId = std::this_thread::get_id(); });
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(queueMutex);
        // Swapping lets the functions run unlocked, so they can call post() without deadlock.
        batch.swap(queue);
    }
    for (auto& fn : batch) fn();
    return !batch.empty();
}

bool MainThread::isMainThread() {
    return std::this_thread::get_id() == mainThreadId;
}

void MainThread::markCurrentThread() {
    // Uses up the flag, so a later first runPending() cannot overwrite this id.
    std::call_once(mainThreadOnce, [] {});
    mainThreadId = std::this_thread::get_id();
}

}  // namespace engine

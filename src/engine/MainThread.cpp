#include "engine/MainThread.h"

#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

std::mutex queueMutex;
std::vector<std::function<void()>> queue;
std::thread::id mainThreadId;
std::once_flag mainThreadOnce;

}  // namespace

void MainThread::post(std::function<void()> fn) {
    std::lock_guard lock(queueMutex);
    queue.push_back(std::move(fn));
}

void MainThread::runPending() {
    std::call_once(mainThreadOnce, [] { mainThreadId = std::this_thread::get_id(); });
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(queueMutex);
        batch.swap(queue);
    }
    for (auto& fn : batch) fn();
}

bool MainThread::isMainThread() {
    return std::this_thread::get_id() == mainThreadId;
}

void MainThread::markCurrentThread() {
    std::call_once(mainThreadOnce, [] {});
    mainThreadId = std::this_thread::get_id();
}

}  // namespace engine

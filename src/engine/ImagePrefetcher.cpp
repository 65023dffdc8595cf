/*
 * Passes image paths from a requesting thread to a small pool of decoding threads through a queue
 * and a map of jobs, both guarded by one mutex. A path stays in the map from its request until it
 * is taken, but in the queue only until a worker or take() claims it. Decoding itself runs with
 * the mutex released, and two condition variables wake the workers and a waiting take().
 */
#include "engine/ImagePrefetcher.h"

#include <algorithm>

namespace engine {

ImagePrefetcher::~ImagePrefetcher() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void ImagePrefetcher::request(const std::string& path) {
#ifdef __EMSCRIPTEN__
    // The browser build has one thread: images are decoded when they are first used.
    (void)path;
    return;
#endif
    {
        std::lock_guard lock(mutex_);
        // The limit counts queued, decoding and decoded files alike; a request refused here for
        // the limit leaves no job, so take() later answers nullopt for it.
        if (path.empty() || jobs_.count(path) || jobs_.size() >= kMostWaiting) return;
        jobs_.emplace(path, Job{});
        queue_.push_back(path);
        if (workers_.empty())
            for (int i = 0; i < kWorkers; ++i) workers_.emplace_back([this] { work(); });
    }
    wake_.notify_one();
}

std::optional<std::unique_ptr<Image>> ImagePrefetcher::take(const std::string& path) {
    std::unique_lock lock(mutex_);
    auto it = jobs_.find(path);
    if (it == jobs_.end()) return std::nullopt;
    // Still queued: decoded here rather than waited for behind other files.
    if (auto queued = std::find(queue_.begin(), queue_.end(), path); queued != queue_.end()) {
        queue_.erase(queued);
        jobs_.erase(it);
        lock.unlock();
        return Image::fromFile(path);
    }
    finished_.wait(lock, [&] { return jobs_.at(path).done; });
    std::unique_ptr<Image> image = std::move(jobs_.at(path).image);
    jobs_.erase(path);
    return image;
}

std::optional<std::pair<int, int>> ImagePrefetcher::sizeWhileDecoding(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = jobs_.find(path);
    if (it == jobs_.end() || it->second.done) return std::nullopt;
    return it->second.size;
}

size_t ImagePrefetcher::pending() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

void ImagePrefetcher::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        std::string path = std::move(queue_.front());
        queue_.pop_front();
        // The header callback locks mutex_ itself, so holding it here would deadlock. The job
        // stays in the map meanwhile, because take() erases only queued or finished ones.
        lock.unlock();
        std::unique_ptr<Image> image = Image::fromFile(path, {}, [&](int width, int height) {
            std::lock_guard checked(mutex_);
            jobs_.at(path).size = std::pair(width, height);
        });
        lock.lock();
        Job& job = jobs_.at(path);
        job.image = std::move(image);
        job.done = true;
        finished_.notify_all();
    }
}

}  // namespace engine

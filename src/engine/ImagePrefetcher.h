#pragma once
// Decodes image files on worker threads ahead of their use, so that a screen being built takes pixels that
// are ready instead of waiting for each file in turn.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Image.h"

namespace engine {

/// A queue of files to decode and the images decoded. request() and take() are for one thread (the main
/// one); the workers only decode. Decoded images wait until taken, at most kMostWaiting of them.
class ImagePrefetcher {
  public:
    static constexpr int kWorkers = 4;
    static constexpr size_t kMostWaiting = 48;

    ImagePrefetcher() = default;
    /// Stops the workers after the files being decoded; queued files are dropped.
    ~ImagePrefetcher();
    ImagePrefetcher(const ImagePrefetcher&) = delete;
    ImagePrefetcher& operator=(const ImagePrefetcher&) = delete;

    /// Queues a file (an absolute path) unless it is queued or waiting already, or too many are waiting.
    void request(const std::string& path);
    /// The decoded image of a requested file (nullptr when it could not be decoded), waiting for it if it is
    /// still being decoded; nullopt when it was never requested (or was taken already).
    std::optional<std::unique_ptr<Image>> take(const std::string& path);
    /// The pixel size of a requested file that a worker is decoding now, its header checked; nothing when it
    /// is still queued, decoded already, refused or was never requested.
    std::optional<std::pair<int, int>> sizeWhileDecoding(const std::string& path) const;
    /// Files requested and not taken yet.
    size_t pending() const;

  private:
    struct Job {
        bool done = false;
        std::optional<std::pair<int, int>> size;  // once the header is checked
        std::unique_ptr<Image> image;
    };
    void work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;      // a file was queued, or the workers should stop
    std::condition_variable finished_;  // a file was decoded
    std::deque<std::string> queue_;
    std::unordered_map<std::string, Job> jobs_;
    std::vector<std::thread> workers_;  // started with the first request
    bool stopping_ = false;
};

}  // namespace engine

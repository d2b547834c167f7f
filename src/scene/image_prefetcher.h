#pragma once
// Pictures decoded ahead of their turn, for the scene's start-up.
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "core/asset_reader.h"
#include "core/mip_levels.h"

namespace bw {

// A picture at a size: "path|WxH".
inline std::string PictureKey(const std::string& path, int width, int height) {
    return path + "|" + std::to_string(width) + "x" + std::to_string(height);
}

// Decodes pictures on one worker thread while this thread hands earlier ones to the device.
// A picture asked for with Take is decoded here when it was never wanted; a failed decode
// surfaces only when its picture is taken, so failures are reported in loading order.
class ImagePrefetcher {
public:
    explicit ImagePrefetcher(const AssetReader& reader)
        : reader_(reader), worker_([this] { Run(); }) {}
    ~ImagePrefetcher() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }
    ImagePrefetcher(const ImagePrefetcher&) = delete;
    ImagePrefetcher& operator=(const ImagePrefetcher&) = delete;

    void Want(const std::string& path, int width, int height) {
        const std::string key = PictureKey(path, width, height);
        std::lock_guard lock(mutex_);
        if (!jobs_.try_emplace(key).second) return;
        queue_.push_back({key, path, width, height});
        wake_.notify_all();
    }

    ImageData Take(const std::string& path, int width, int height) {
        std::unique_lock lock(mutex_);
        const auto it = jobs_.find(PictureKey(path, width, height));
        if (it == jobs_.end()) {
            lock.unlock();
            return reader_.Image(path, width, height);
        }
        done_.wait(lock, [&] { return it->second.done; });
        Job job = std::move(it->second);
        jobs_.erase(it);
        lock.unlock();
        if (job.error) std::rethrow_exception(job.error);
        return std::move(job.image);
    }

private:
    struct Job {
        bool done = false;
        ImageData image;
        std::exception_ptr error;
    };
    struct Task {
        std::string key, path;
        int width, height;
    };

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            const Task task = queue_.front();
            queue_.pop_front();
            lock.unlock();
            Job result;
            try {
                result.image = reader_.Image(task.path, task.width, task.height);
                AddMipLevels(result.image);
            } catch (...) {
                result.error = std::current_exception();
            }
            result.done = true;
            lock.lock();
            jobs_[task.key] = std::move(result);
            done_.notify_all();
        }
    }

    const AssetReader& reader_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<Task> queue_;
    std::map<std::string, Job> jobs_;  // by PictureKey; entries stay put while others come and go
    bool stop_ = false;
    std::thread worker_;  // last: starts once everything above exists
};

}  // namespace bw

#pragma once
// AlMediaPlatform's insides, shared by its source files: the device, the context and the thread
// that keeps streams filled, and the graph the platform hands out.
#include <AL/alc.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/openal/al_media_platform.h"

namespace bw {

class StreamVoice;

// Device, context and the thread that keeps streams filled.
struct AlMediaPlatform::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;

    std::mutex streamsMutex;
    std::condition_variable wake;
    std::vector<StreamVoice*> streams;
    bool quit = false;
    std::thread streamer;

    void StreamLoop();
    void Register(StreamVoice* voice) {
        std::lock_guard lock(streamsMutex);
        streams.push_back(voice);
    }
    void Unregister(StreamVoice* voice) {
        std::lock_guard lock(streamsMutex);
        streams.erase(std::remove(streams.begin(), streams.end(), voice), streams.end());
    }
    ~Impl() {
        {
            std::lock_guard lock(streamsMutex);
            quit = true;
        }
        wake.notify_all();
        if (streamer.joinable()) streamer.join();
        alcMakeContextCurrent(nullptr);
        if (context != nullptr) alcDestroyContext(context);
        if (device != nullptr) alcCloseDevice(device);
    }
};

// A graph on the platform: empty until it opens one file (al_media_graph.cpp).
std::unique_ptr<MediaGraph> MakeAlGraph(AlMediaPlatform::Impl& platform);

}  // namespace bw

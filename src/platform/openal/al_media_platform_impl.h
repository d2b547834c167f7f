#pragma once
// AlMediaPlatform's insides, shared by its source files: the device, the context, the clips
// decoded ahead, the thread that keeps streams filled, and the graph the platform hands out.
//
// OpenAL keeps one error state per context, shared by every thread: a call's error check
// (alGetError) reads whatever any thread left there. So every sequence of AL calls with its
// error check, on any thread, runs under Impl::contextMutex; so does every read or change of
// what is marked "under contextMutex" below.
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/openal/al_media_platform.h"

namespace bw {

class StreamVoice;

// A file decoded whole into one AL buffer, shared by every player of that file. Destroyed
// under contextMutex (or once no other thread uses the context).
struct ClipBuffer {
    ALuint buffer = 0;
    int sampleRate = 0;
    std::int64_t frames = 0;
    std::size_t pcmBytes = 0;  // what the buffer holds
    ClipBuffer() = default;
    ~ClipBuffer() {
        alDeleteBuffers(1, &buffer);
        alGetError();
    }
    ClipBuffer(const ClipBuffer&) = delete;
    ClipBuffer& operator=(const ClipBuffer&) = delete;
};

// Interleaved 16-bit PCM of a whole file, decoded but not yet on the device.
struct DecodedPcm {
    std::vector<std::int16_t> samples;
    int sampleRate = 0;
    int channels = 0;
    std::int64_t frames = 0;
};

// Puts decoded PCM into a new AL buffer; null when the device refuses it. Under contextMutex.
std::shared_ptr<const ClipBuffer> UploadClip(const DecodedPcm& pcm);

// The key a file is kept under: its path, lexically normalised.
std::string ClipKey(const std::string& path);

// Device, context, clips and the thread that keeps streams filled. Lives as long as the
// platform; every player is destroyed before it.
struct AlMediaPlatform::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;

    std::mutex contextMutex;
    // Under contextMutex: the files decoded ahead, by ClipKey.
    std::map<std::string, std::shared_ptr<const ClipBuffer>> clips;

    // The registered streams change under both contextMutex and streamsMutex (in that order),
    // so holding either one keeps the list as it is: the streaming thread decodes ahead under
    // streamsMutex alone and feeds the device under contextMutex alone.
    std::mutex streamsMutex;
    std::vector<StreamVoice*> streams;
    std::condition_variable wake;  // with contextMutex
    bool quit = false;             // under contextMutex
    std::thread streamer;

    void StreamLoop();
    // Both with contextMutex held.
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
            std::lock_guard lock(contextMutex);
            quit = true;
        }
        wake.notify_all();
        if (streamer.joinable()) streamer.join();
        clips.clear();  // no other thread is left
        alcMakeContextCurrent(nullptr);
        if (context != nullptr) alcDestroyContext(context);
        if (device != nullptr) alcCloseDevice(device);
    }
};

// A graph on the platform: empty until it opens one file (al_media_graph.cpp).
std::unique_ptr<MediaGraph> MakeAlGraph(AlMediaPlatform::Impl& platform);

}  // namespace bw

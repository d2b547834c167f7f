/*
 * Implements the sound channels over a media platform. Each slot holds a graph plus the audio and
 * position controls taken from it. A separate array of per-channel gains outlives the graphs, so
 * every new load applies it again. Channels are numbered from 1, and Find maps a number to its
 * slot or to null outside the range. LoadMP3 tears down the old graph, then builds, renders and
 * sets up the new one. Any failed step returns false and leaves in the slot whatever was built so
 * far.
 */
#include "audio/mod_direct_show.h"

#include <cmath>

namespace bw {

ModDirectShow::ModDirectShow(std::unique_ptr<MediaPlatform> platform)
    : platform_(std::move(platform)) {}

// Stops each graph before resetting its slot, which drops the graph and its controls together.
ModDirectShow::~ModDirectShow() {
    for (SoundChannel& c : channels_) {
        if (c.graph != nullptr) c.graph->Stop();
        c = SoundChannel{};
    }
}

ModDirectShow::SoundChannel* ModDirectShow::Find(Channel channel) {
    const int number = static_cast<int>(channel);
    if (number < 1 || number > kChannelCount) return nullptr;
    return &channels_[static_cast<std::size_t>(number - 1)];
}

bool ModDirectShow::TerminateEngine(Channel channel) {
    SoundChannel* c = Find(channel);
    if (c == nullptr) return false;
    // A graph that refuses to stop is kept, and the caller gets false.
    if (c->graph != nullptr && !c->graph->Stop()) return false;
    // The audio and position controls belong to the graph and go with it.
    c->audio = nullptr;
    c->graph.reset();
    c->position = nullptr;
    return true;
}

bool ModDirectShow::LoadMP3(Channel channel, const std::string& path) {
    if (!TerminateEngine(channel)) return false;
    SoundChannel& c = *Find(channel);
    c.graph = platform_ != nullptr ? platform_->CreateGraph() : nullptr;
    if (c.graph == nullptr) return false;
    if (!c.graph->RenderFile(path)) return false;
    c.audio = c.graph->Audio();
    if (c.audio == nullptr) return false;
    // Each new player starts at full volume (0), with the stored channel gain and a centred
    // balance.
    SetPlayBackVolume(channel, 0);
    if (!c.audio->PutGain(gains_[static_cast<std::size_t>(static_cast<int>(channel) - 1)]))
        return false;
    if (!c.audio->PutBalance(0)) return false;
    c.position = c.graph->Position();
    // A null position control skips the rate but then fails the load on the next line, so a load
    // that reports success has a position control.
    if (c.position != nullptr && !c.position->PutRate(1.0)) return false;
    if (c.position == nullptr || !c.position->PutCurrentPosition(0.0)) return false;
    return true;
}

bool ModDirectShow::SetPlayBackVolume(Channel channel, int volume) {
    SoundChannel* c = Find(channel);
    if (c == nullptr) return false;
    if (c->graph == nullptr) return true;
    // An empty channel accepts any volume and reports success; otherwise the volume is scaled by
    // kVolumeScale.
    return c->audio != nullptr && c->audio->PutVolume(static_cast<long>(volume) * kVolumeScale);
}

bool ModDirectShow::SetChannelGain(Channel channel, double gain) {
    SoundChannel* c = Find(channel);
    // The negated range test also rejects NaN, since every comparison with NaN is false.
    if (c == nullptr || !(gain >= 0.0 && gain <= 1.0)) return false;
    // The gain is stored even on an empty channel, so the next LoadMP3 applies it.
    gains_[static_cast<std::size_t>(static_cast<int>(channel) - 1)] = gain;
    if (c->graph == nullptr) return true;
    return c->audio != nullptr && c->audio->PutGain(gain);
}

bool ModDirectShow::PlayMP3(Channel channel) {
    SoundChannel* c = Find(channel);
    const bool ran = c != nullptr && c->graph != nullptr && c->graph->Run();
    // A music channel that fails to run is also stopped and set back to its start.
    if (!ran && channel == Channel::Music) StopMP3(Channel::Music);
    return ran;
}

bool ModDirectShow::StopMP3(Channel channel) {
    SoundChannel* c = Find(channel);
    if (c == nullptr || c->graph == nullptr || !c->graph->Stop()) return false;
    return c->position != nullptr && c->position->PutCurrentPosition(0.0);
}

bool ModDirectShow::RewindMP3(Channel channel) {
    SoundChannel* c = Find(channel);
    return c != nullptr && c->position != nullptr && c->position->PutCurrentPosition(0.0);
}

bool ModDirectShow::LoopMP3(Channel channel) {
    SoundChannel* c = Find(channel);
    if (c == nullptr || c->position == nullptr) return false;
    double duration = 0;
    double position = 0;
    if (!c->position->GetDuration(duration) || !c->position->GetCurrentPosition(position)) {
        return false;
    }
    // Seeks only once playback has reached the end. At 180 s of a 180 s track it seeks to 0; at 90
    // s it changes nothing and reports success.
    if (position >= duration) return c->position->PutCurrentPosition(0.0);
    return true;
}

bool ModDirectShow::LengthUs(Channel channel, std::int64_t& us) {
    SoundChannel* c = Find(channel);
    double seconds = 0;
    if (c == nullptr || c->position == nullptr || !c->position->GetDuration(seconds)) return false;
    // Rounds seconds to whole microseconds, so 2.5 s gives 2500000.
    us = std::llround(seconds * 1e6);
    return true;
}

bool ModDirectShow::OutputLatencyUs(std::int64_t& us) {
    return platform_ != nullptr && platform_->OutputLatencyUs(us);
}

}  // namespace bw

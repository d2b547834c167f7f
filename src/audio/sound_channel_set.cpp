/*
 * Drives six channel slots over a media platform, each holding a graph and the volume and position
 * controls it owns. The gains are kept per channel outside the slots, so a channel's gain survives
 * Release and is applied again on every LoadMP3. Find turns a 1-based channel number into a slot,
 * or null outside 1..6. Release must succeed before a load builds a new graph. A failing step of
 * the load returns false at once and leaves the partly set-up graph in place.
 */
#include "audio/sound_channel_set.h"

#include <cmath>

namespace bw {

SoundChannelSet::SoundChannelSet(std::unique_ptr<MediaPlatform> platform)
    : platform_(std::move(platform)) {}

SoundChannelSet::~SoundChannelSet() {
    // Stops every graph before its slot is cleared; the platform goes afterwards, as a member
    // declared earlier.
    for (SoundChannel& c : channels_) {
        if (c.graph != nullptr) c.graph->Stop();
        c = SoundChannel{};
    }
}

SoundChannelSet::SoundChannel* SoundChannelSet::Find(Channel channel) {
    const int number = static_cast<int>(channel);
    if (number < 1 || number > kChannelCount) return nullptr;
    return &channels_[static_cast<std::size_t>(number - 1)];
}

bool SoundChannelSet::Release(Channel channel) {
    SoundChannel* c = Find(channel);
    if (c == nullptr) return false;
    // If the graph will not stop, nothing is released and the result is false.
    if (c->graph != nullptr && !c->graph->Stop()) return false;
    // The volume and position belong to the graph and go with it.
    c->audio = nullptr;
    c->graph.reset();
    c->position = nullptr;
    return true;
}

bool SoundChannelSet::LoadMP3(Channel channel, const std::string& path) {
    if (!Release(channel)) return false;
    SoundChannel& c = *Find(channel);
    c.graph = platform_ != nullptr ? platform_->CreateGraph() : nullptr;
    if (c.graph == nullptr) return false;
    if (!c.graph->Open(path)) return false;
    c.audio = c.graph->Audio();
    if (c.audio == nullptr) return false;
    // A new player starts at attenuation 0, the channel's stored gain and pan 0.
    SetAttenuation(channel, 0);
    if (!c.audio->SetGain(gains_[static_cast<std::size_t>(static_cast<int>(channel) - 1)]))
        return false;
    if (!c.audio->SetPan(0)) return false;
    c.position = c.graph->Position();
    // A null position skips the rate, and the next line then fails the load, so a load that
    // succeeds always leaves a position control.
    if (c.position != nullptr && !c.position->SetRate(1.0)) return false;
    if (c.position == nullptr || !c.position->Seek(0.0)) return false;
    return true;
}

bool SoundChannelSet::SetAttenuation(Channel channel, int volume) {
    SoundChannel* c = Find(channel);
    if (c == nullptr) return false;
    if (c->graph == nullptr) return true;
    // With no graph there is nothing to set and the call succeeds; otherwise the volume is
    // multiplied by kVolumeScale.
    return c->audio != nullptr && c->audio->SetVolume(static_cast<long>(volume) * kVolumeScale);
}

bool SoundChannelSet::SetChannelGain(Channel channel, double gain) {
    SoundChannel* c = Find(channel);
    // Written as a negated range so that NaN, which fails both comparisons, is refused.
    if (c == nullptr || !(gain >= 0.0 && gain <= 1.0)) return false;
    // Stored before the graph is checked, so a gain set on an empty channel reaches the next
    // player built there.
    gains_[static_cast<std::size_t>(static_cast<int>(channel) - 1)] = gain;
    if (c->graph == nullptr) return true;
    return c->audio != nullptr && c->audio->SetGain(gain);
}

bool SoundChannelSet::PlayMP3(Channel channel) {
    SoundChannel* c = Find(channel);
    const bool ran = c != nullptr && c->graph != nullptr && c->graph->Run();
    // When the music fails to run, it is also stopped and sought back to 0.
    if (!ran && channel == Channel::Music) StopMP3(Channel::Music);
    return ran;
}

bool SoundChannelSet::StopMP3(Channel channel) {
    SoundChannel* c = Find(channel);
    if (c == nullptr || c->graph == nullptr || !c->graph->Stop()) return false;
    return c->position != nullptr && c->position->Seek(0.0);
}

bool SoundChannelSet::RewindMP3(Channel channel) {
    SoundChannel* c = Find(channel);
    return c != nullptr && c->position != nullptr && c->position->Seek(0.0);
}

bool SoundChannelSet::RestartIfEnded(Channel channel) {
    SoundChannel* c = Find(channel);
    if (c == nullptr || c->position == nullptr) return false;
    double duration = 0;
    double position = 0;
    if (!c->position->Duration(duration) || !c->position->CurrentPosition(position)) {
        return false;
    }
    // Seeks back only at or past the end; with a 30 s track at 12 s it leaves the player alone and
    // returns true.
    if (position >= duration) return c->position->Seek(0.0);
    return true;
}

bool SoundChannelSet::LengthUs(Channel channel, std::int64_t& us) {
    SoundChannel* c = Find(channel);
    double seconds = 0;
    if (c == nullptr || c->position == nullptr || !c->position->Duration(seconds)) return false;
    // Seconds rounded to microseconds: 0.0015 s gives 1500.
    us = std::llround(seconds * 1e6);
    return true;
}

bool SoundChannelSet::OutputLatencyUs(std::int64_t& us) {
    return platform_ != nullptr && platform_->OutputLatencyUs(us);
}

}  // namespace bw

#include <AL/al.h>

#include <cstdint>
#include <memory>
#include <utility>

#include "platform/openal/al_voices.h"

namespace bw {

ClipVoice::ClipVoice(ALuint source, std::shared_ptr<const ClipBuffer> clip)
    : Voice(source, clip->sampleRate, clip->frames), clip_(std::move(clip)) {
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(clip_->buffer));
}

// The buffer goes with the last player or the platform that holds it.
ClipVoice::~ClipVoice() {
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
    alGetError();
}

bool ClipVoice::Run() {
    alGetError();
    running_ = true;
    if (atEnd_) return true;  // running at the end of the file
    const ALint state = SourceState(source_);
    if (state == AL_PAUSED || state == AL_INITIAL) alSourcePlay(source_);
    return AlOk();
}

bool ClipVoice::Stop() {
    alGetError();
    running_ = false;
    if (SourceState(source_) == AL_PLAYING) alSourcePause(source_);
    return AlOk();
}

bool ClipVoice::Seek(std::int64_t frame) {
    alGetError();
    if (frame >= lengthFrames_) {
        alSourceStop(source_);
        atEnd_ = true;
        return AlOk();
    }
    atEnd_ = false;
    const ALint state = SourceState(source_);
    if (state == AL_PLAYING || state == AL_PAUSED) {
        alSourcei(source_, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
    } else {
        // Initial or stopped at the end: the offset is taken up by the next play.
        alSourceRewind(source_);
        alSourcei(source_, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
        startFrame_ = frame;
        if (running_) alSourcePlay(source_);
    }
    return AlOk();
}

std::int64_t ClipVoice::PositionFrames() {
    if (atEnd_) return lengthFrames_;
    const ALint state = SourceState(source_);
    if (state == AL_PLAYING || state == AL_PAUSED) {
        ALint offset = 0;
        alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
        return offset;
    }
    if (state == AL_INITIAL) return startFrame_;
    return lengthFrames_;  // stopped: the file played to its end
}

}  // namespace bw

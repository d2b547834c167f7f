/*
 * StreamVoice's work: an MP3 played through kStreamBuffers AL buffers that move between free_
 * (filled next) and queue_ (on the source, in play order). Each poll, the platform's thread calls
 * DecodeAhead, which fills ahead_ with decoded pieces outside the context, and then Service under
 * it, which unqueues played buffers, refills them from ahead_ (or decodes on the spot) and
 * restarts a running source that ran dry. baseFrame_ is the file frame at the queue's head and
 * grows as Reclaim unqueues buffers, so a position is baseFrame_ plus the source's offset into
 * what is still queued. Seek empties the queue, moves the decoder and refills from the new frame.
 */
#include <AL/al.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/openal/al_media_platform_impl.h"
#include "platform/openal/al_voices.h"

namespace bw {

StreamVoice::StreamVoice(AlMediaPlatform::Impl& platform, ALuint source,
                         std::unique_ptr<Mp3Decoder> decoder)
    : Voice(source, decoder->SampleRate(), decoder->LengthFrames()),
      platform_(platform),
      channels_(decoder->Channels()),
      decoder_(std::move(decoder)),
      scratch_(kStreamChunkFrames * static_cast<std::size_t>(channels_)) {
    // If the buffers cannot be made, ok_ stays false and nothing is queued; Open then discards the
    // voice.
    alGenBuffers(kStreamBuffers, buffers_.data());
    ok_ = AlOk();
    free_.assign(buffers_.begin(), buffers_.end());
    queue_.reserve(kStreamBuffers);
    if (ok_) Fill();
    // Registration comes last, so the thread only ever services a voice that is fully built; the
    // constructor runs under contextMutex and Register takes streamsMutex, the order Impl
    // requires.
    platform_.Register(this);
}

StreamVoice::~StreamVoice() {
    // Leaves the thread's list first, so Service cannot touch the source or buffers while they are
    // deleted.
    platform_.Unregister(this);
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
    alDeleteBuffers(kStreamBuffers, buffers_.data());
    alGetError();
}

bool StreamVoice::Run() {
    alGetError();
    running_ = true;
    const ALint state = SourceState(source_);
    // A source that has never played is started only once something is queued.
    if (state == AL_PAUSED || (state == AL_INITIAL && !queue_.empty())) {
        alSourcePlay(source_);
    } else if (state == AL_STOPPED) {
        // Stopped means every queued buffer played; played ones are reclaimed and refilled, and at
        // the end of the file nothing is queued, so nothing restarts.
        Reclaim();
        Fill();
        if (!queue_.empty()) alSourcePlay(source_);  // ran dry before the end
    }
    return AlOk();
}

bool StreamVoice::Stop() {
    alGetError();
    running_ = false;
    if (SourceState(source_) == AL_PLAYING) alSourcePause(source_);
    return AlOk();
}

bool StreamVoice::Seek(std::int64_t frame) {
    alGetError();
    // A negative frame becomes 0, one past the end becomes the length.
    frame = std::clamp<std::int64_t>(frame, 0, lengthFrames_);
    // Every queued buffer goes, played or not: a source that has never played reports none
    // of them processed, and any left behind would play before the new position. Rewound,
    // the source counts the new queue as unplayed.
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    for (const Queued& queued : queue_) free_.push_back(queued.buffer);
    queue_.clear();
    alSourceRewind(source_);
    {
        std::lock_guard lock(decoderMutex_);
        ahead_.clear();
        decoderAtEnd_ = false;
        // If the decoder cannot seek, the voice is left stopped with nothing queued.
        if (!decoder_->Seek(frame)) return false;
    }
    baseFrame_ = frame;
    // At the end of the file Fill queues nothing, and the position reads as the length.
    eof_ = frame >= lengthFrames_;
    Fill();
    if (running_ && !queue_.empty()) alSourcePlay(source_);
    return AlOk();
}

std::int64_t StreamVoice::PositionFrames() {
    Reclaim();
    const ALint state = SourceState(source_);
    if (state == AL_PLAYING || state == AL_PAUSED) {
        ALint offset = 0;
        alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
        // Example: head of the queue at frame 16384 plus an offset of 3000 is frame 19384; the cap
        // keeps it within the length.
        return std::min(baseFrame_ + offset, lengthFrames_);
    }
    // Stopped with everything played reads as the end; stopped after running dry, or never played,
    // reads the head of the queue.
    if (state == AL_STOPPED && eof_ && queue_.empty()) return lengthFrames_;
    return baseFrame_;
}

void StreamVoice::DecodeAhead() {
    std::lock_guard lock(decoderMutex_);
    while (!decoderAtEnd_ && ahead_.size() < static_cast<std::size_t>(kStreamBuffers)) {
        std::vector<std::int16_t> piece(scratch_.size());
        const std::size_t got = decoder_->Read(piece.data(), kStreamChunkFrames);
        // End of the file is latched so nothing more is read until Seek clears it.
        if (got == 0) {
            decoderAtEnd_ = true;
            break;
        }
        piece.resize(got * static_cast<std::size_t>(channels_));
        ahead_.push_back(std::move(piece));
    }
}

void StreamVoice::Service() {
    Reclaim();
    Fill();
    // Only a running voice that starved is restarted; a stopped one stays paused.
    if (running_ && !queue_.empty() && SourceState(source_) == AL_STOPPED) {
        alSourcePlay(source_);
    }
    // Errors are cleared so the thread never leaves one for a player's next check.
    alGetError();
}

std::size_t StreamVoice::NextPiece() {
    std::lock_guard lock(decoderMutex_);
    if (!ahead_.empty()) {
        std::vector<std::int16_t>& piece = ahead_.front();
        // scratch_ holds kStreamChunkFrames frames, the most a piece can hold.
        std::copy(piece.begin(), piece.end(), scratch_.begin());
        const std::size_t frames = piece.size() / static_cast<std::size_t>(channels_);
        ahead_.erase(ahead_.begin());
        return frames;
    }
    if (decoderAtEnd_) return 0;
    // Nothing decoded ahead (the thread has not caught up, as after Seek clears ahead_): the piece
    // is decoded now, under the caller's context lock.
    const std::size_t got = decoder_->Read(scratch_.data(), kStreamChunkFrames);
    if (got == 0) decoderAtEnd_ = true;
    return got;
}

void StreamVoice::Fill() {
    while (!eof_ && !free_.empty()) {
        const std::size_t got = NextPiece();
        if (got == 0) {
            eof_ = true;
            break;
        }
        const ALuint buffer = free_.back();
        free_.pop_back();
        const auto bytes =
            static_cast<ALsizei>(got * sizeof(std::int16_t) * static_cast<std::size_t>(channels_));
        alBufferData(buffer, PcmFormat(channels_), scratch_.data(), bytes, sampleRate_);
        alSourceQueueBuffers(source_, 1, &buffer);
        queue_.push_back({buffer, static_cast<std::int64_t>(got)});
    }
}

void StreamVoice::Reclaim() {
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    // Played buffers leave in play order, each moving baseFrame_ on by its frames, so the source's
    // offset counts from the new head.
    for (; processed > 0 && !queue_.empty(); --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        baseFrame_ += queue_.front().frames;
        queue_.erase(queue_.begin());
        free_.push_back(buffer);
    }
}

// The platform's thread: each poll period, decodes ahead for every registered stream without
// the context, then feeds each one's queue under it.
void AlMediaPlatform::Impl::StreamLoop() {
    // The context is held except while decoding; wait_for releases it between polls, and
    // notify_all from Impl's destructor cuts the wait short.
    std::unique_lock held(contextMutex);
    while (!quit) {
        held.unlock();
        {
            std::lock_guard lock(streamsMutex);
            for (StreamVoice* voice : streams) voice->DecodeAhead();
        }
        held.lock();
        // quit is checked again because the destructor may have set it while decoding ran
        // unlocked.
        if (quit) break;
        for (StreamVoice* voice : streams) voice->Service();
        wake.wait_for(held, kStreamPoll);
    }
}

}  // namespace bw

#pragma once
// A media platform in memory: "files" are names with a duration; a player's position moves only
// when a test says so. Every player it built stays inspectable through its record.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/media_player.h"

namespace bw::test {

struct FakePlayerRecord {
    std::string file;   // rendered file, empty while none
    bool alive = true;  // false once the owning channel released the player
    bool running = false;
    long volume = 1;        // 1: never set (a real volume is <= 0)
    long balance = 99;      // 99: never set
    double gain = -1;       // -1: never set
    double rate = 0;        // 0: never set
    double position = 0;    // seconds
    double duration = 0;    // seconds
    bool failRun = false;   // make Run fail
    bool failStop = false;  // make Stop fail
    int stops = 0;

    // Playback moved on by seconds; a running player stops counting at the end but runs on.
    void Advance(double seconds) {
        if (running) position = std::min(position + seconds, duration);
    }
};

class FakeMediaPlatform final : public MediaPlatform {
public:
    std::map<std::string, double> files;                     // path -> duration in seconds
    std::vector<std::shared_ptr<FakePlayerRecord>> players;  // in creation order

    std::unique_ptr<MediaGraph> CreateGraph() override;

    FakePlayerRecord& Last() { return *players.back(); }
    int AliveCount() const {
        int n = 0;
        for (const auto& p : players) n += p->alive ? 1 : 0;
        return n;
    }
};

namespace detail {

class FakeGraph final : public MediaGraph, public MediaAudio, public MediaPosition {
public:
    FakeGraph(FakeMediaPlatform& platform, std::shared_ptr<FakePlayerRecord> record)
        : platform_(platform), r_(std::move(record)) {}
    ~FakeGraph() override { r_->alive = false; }

    bool Open(const std::string& path) override {
        auto it = platform_.files.find(path);
        if (it == platform_.files.end()) return false;
        r_->file = path;
        r_->duration = it->second;
        return true;
    }
    bool Run() override {
        if (r_->failRun) return false;
        r_->running = true;
        return true;
    }
    bool Stop() override {
        ++r_->stops;
        if (r_->failStop) return false;
        r_->running = false;
        return true;
    }
    MediaAudio* Audio() override { return r_->file.empty() ? nullptr : this; }
    MediaPosition* Position() override { return r_->file.empty() ? nullptr : this; }

    bool SetVolume(long volume) override {
        if (volume < -10000 || volume > 0) return false;
        r_->volume = volume;
        return true;
    }
    bool SetPan(long balance) override {
        if (balance < -10000 || balance > 10000) return false;
        r_->balance = balance;
        return true;
    }
    bool SetGain(double gain) override {
        if (!(gain >= 0.0 && gain <= 1.0)) return false;
        r_->gain = gain;
        return true;
    }
    bool SetRate(double rate) override {
        r_->rate = rate;
        return rate > 0;
    }
    bool Seek(double seconds) override {
        r_->position = std::min(seconds, r_->duration);
        return true;
    }
    bool CurrentPosition(double& seconds) override {
        seconds = r_->position;
        return true;
    }
    bool Duration(double& seconds) override {
        seconds = r_->duration;
        return true;
    }

private:
    FakeMediaPlatform& platform_;
    std::shared_ptr<FakePlayerRecord> r_;
};

}  // namespace detail

inline std::unique_ptr<MediaGraph> FakeMediaPlatform::CreateGraph() {
    players.push_back(std::make_shared<FakePlayerRecord>());
    return std::make_unique<detail::FakeGraph>(*this, players.back());
}

}  // namespace bw::test

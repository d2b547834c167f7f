// The six channels' operations over a stand-in media platform.
#include "audio/sound_channel_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/setup_sounds.h"
#include "fake_media_platform.h"

namespace bw {
namespace {

// A channel by its number (1 to 6; others name none).
inline bw::Channel Ch(int number) {
    // No range check here: numbers such as 0, 7 or -1 pass straight through, so the channel set's
    // own checks on out-of-range channels can be tested.
    return static_cast<bw::Channel>(number);
}

using test::FakeMediaPlatform;
using test::FakePlayerRecord;

// Each test gets a fresh channel set that owns a fake platform; the test keeps a raw pointer to
// the fake so it can inspect and change the records of the players the set builds.
class SoundChannelSetTest : public ::testing::Test {
protected:
    SoundChannelSetTest() {
        auto platform = std::make_unique<FakeMediaPlatform>();
        // Taken before the move; the tests rely on the channel set keeping the platform alive for
        // the fixture's whole life, so the pointer stays usable.
        fake = platform.get();
        // File names with their lengths in seconds; a name not listed here, such as missing.mp3,
        // is treated as a missing file.
        fake->files = {{"bell.mp3", 1.5}, {"rank.mp3", 0.8}, {"music.mp3", 40.0}};
        channels = std::make_unique<SoundChannelSet>(std::move(platform));
    }
    FakeMediaPlatform* fake = nullptr;
    std::unique_ptr<SoundChannelSet> channels;
};

// Volume 0 is the loudest setting and balance 0 is centred, so a fresh player carries no
// attenuation and no pan.
TEST_F(SoundChannelSetTest, LoadBuildsAStoppedPlayerAtFullVolumeCentreNormalRateAndStart) {
    ASSERT_TRUE(channels->LoadMP3(Ch(2), "bell.mp3"));
    const FakePlayerRecord& p = fake->Last();
    EXPECT_EQ(p.file, "bell.mp3");
    EXPECT_FALSE(p.running);
    EXPECT_EQ(p.volume, 0);
    EXPECT_EQ(p.balance, 0);
    EXPECT_EQ(p.rate, 1.0);
    EXPECT_EQ(p.position, 0.0);
}

TEST_F(SoundChannelSetTest, LoadReplacesThePreviousPlayerAndResetsWhatItHad) {
    ASSERT_TRUE(channels->LoadMP3(Ch(1), "music.mp3"));
    ASSERT_TRUE(channels->SetAttenuation(Ch(1), -25));
    ASSERT_TRUE(channels->PlayMP3(Ch(1)));
    // The fake keeps each player's record after release, so the old record can still be read once
    // the channel has moved on.
    FakePlayerRecord& old = fake->Last();
    // Drifted values on the old player show that a reload starts from defaults rather than copying
    // the previous player's state.
    old.balance = 4000;  // as if changed by someone else
    old.rate = 2.0;
    old.Advance(12.0);

    ASSERT_TRUE(channels->LoadMP3(Ch(1), "music.mp3"));
    const FakePlayerRecord& fresh = fake->Last();
    EXPECT_FALSE(old.alive);
    EXPECT_FALSE(old.running) << "the old player is stopped before it is released";
    EXPECT_EQ(fake->AliveCount(), 1);
    EXPECT_EQ(fresh.volume, 0);
    EXPECT_EQ(fresh.balance, 0);
    EXPECT_EQ(fresh.rate, 1.0);
    EXPECT_EQ(fresh.position, 0.0);
    EXPECT_FALSE(fresh.running);
}

// Game volume is scaled by 50 into the device's hundredths of a decibel, for example -25 becomes
// -1250 and -200 becomes -10000; values above 0 or below -200 are rejected.
TEST_F(SoundChannelSetTest, VolumeIsFiftyHundredthsOfADecibelPerUnitWithinTheDeviceRange) {
    struct Case {
        int volume;
        bool ok;
        long device;
    };
    const std::vector<Case> cases = {
        {-25, true, -1250},   {0, true, 0},     {-100, true, -5000},
        {-200, true, -10000}, {-201, false, 0}, {1, false, 0},
    };
    ASSERT_TRUE(channels->LoadMP3(Ch(1), "music.mp3"));
    for (const Case& c : cases) {
        // Reset before each case so that a rejected volume can be seen to leave the device value
        // at 0.
        fake->Last().volume = 0;
        EXPECT_EQ(channels->SetAttenuation(Ch(1), c.volume), c.ok) << c.volume;
        EXPECT_EQ(fake->Last().volume, c.device) << c.volume;
    }
}

// A channel's gain (a sound group's volume) is given to the player now on it and to every
// player built on it later, whatever the playback volume does; other channels keep gain 1.
TEST_F(SoundChannelSetTest, AChannelsGainStaysWithTheChannelThroughEveryLoad) {
    // Set before anything is loaded: the gain is stored with the channel, not with a player.
    ASSERT_TRUE(channels->SetChannelGain(Ch(2), 0.5));
    ASSERT_TRUE(channels->LoadMP3(Ch(2), "bell.mp3"));
    EXPECT_EQ(fake->Last().gain, 0.5);
    ASSERT_TRUE(channels->SetAttenuation(Ch(2), -25));
    EXPECT_EQ(fake->Last().gain, 0.5);
    ASSERT_TRUE(channels->LoadMP3(Ch(2), "rank.mp3"));
    EXPECT_EQ(fake->Last().gain, 0.5);
    ASSERT_TRUE(channels->SetChannelGain(Ch(2), 0.25));
    EXPECT_EQ(fake->Last().gain, 0.25) << "the player on the channel changes at once";
    for (const double bad : {-0.1, 1.5, std::nan("")}) {
        EXPECT_FALSE(channels->SetChannelGain(Ch(2), bad)) << bad;
        EXPECT_EQ(fake->Last().gain, 0.25) << bad;
    }
    // Channel 7 lies outside 1 to 6, so the gain is rejected there.
    EXPECT_FALSE(channels->SetChannelGain(Ch(7), 0.5));
    ASSERT_TRUE(channels->LoadMP3(Ch(1), "music.mp3"));
    // A channel whose gain was never set gives its player a gain of 1.
    EXPECT_EQ(fake->Last().gain, 1.0);
    EXPECT_TRUE(channels->SetChannelGain(Ch(6), 0.0)) << "an empty channel keeps it for later";
}

// Volume on a channel with no player is stored or ignored, but it never builds a player.
TEST_F(SoundChannelSetTest, VolumeOnAnEmptyChannelSucceedsAndBuildsNothing) {
    EXPECT_TRUE(channels->SetAttenuation(Ch(1), -25));
    EXPECT_TRUE(fake->players.empty());
}

TEST_F(SoundChannelSetTest, PlayRunsFromTheCurrentPositionAndStopGoesBackToTheStart) {
    ASSERT_TRUE(channels->LoadMP3(Ch(2), "bell.mp3"));
    FakePlayerRecord& p = fake->Last();
    ASSERT_TRUE(channels->PlayMP3(Ch(2)));
    EXPECT_TRUE(p.running);
    p.Advance(0.5);
    ASSERT_TRUE(channels->StopMP3(Ch(2)));
    EXPECT_FALSE(p.running);
    // Stop also rewinds, so the next Play starts from the beginning.
    EXPECT_EQ(p.position, 0.0);
    EXPECT_EQ(fake->AliveCount(), 1) << "stopping keeps the channel loaded";
}

TEST_F(SoundChannelSetTest, RewindGoesToTheStartWithoutChangingWhetherItPlays) {
    ASSERT_TRUE(channels->LoadMP3(Ch(3), "bell.mp3"));
    FakePlayerRecord& p = fake->Last();
    // Both states are checked, because Rewind must only move the position and never start or stop
    // playback.
    for (const bool playing : {true, false}) {
        p.running = playing;
        p.position = 0.7;
        EXPECT_TRUE(channels->RewindMP3(Ch(3)));
        EXPECT_EQ(p.position, 0.0);
        EXPECT_EQ(p.running, playing);
    }
}

TEST_F(SoundChannelSetTest, LoopGoesBackToTheStartOnlyOnceTheEndIsReached) {
    ASSERT_TRUE(channels->LoadMP3(Ch(1), "music.mp3"));
    ASSERT_TRUE(channels->PlayMP3(Ch(1)));
    FakePlayerRecord& p = fake->Last();
    // Just short of the 40 s end, so RestartIfEnded must leave the position alone.
    p.Advance(39.9);
    EXPECT_TRUE(channels->RestartIfEnded(Ch(1)));
    EXPECT_DOUBLE_EQ(p.position, 39.9);
    p.Advance(1.0);  // runs on at the end
    // Advance stops at the file's length, so 39.9 + 1.0 lands exactly on 40.0, which is the end
    // that triggers the restart.
    ASSERT_EQ(p.position, 40.0);
    EXPECT_TRUE(channels->RestartIfEnded(Ch(1)));
    EXPECT_EQ(p.position, 0.0);
    // The restart only seeks back to the start; the player keeps running.
    EXPECT_TRUE(p.running);
}

TEST_F(SoundChannelSetTest, TerminateStopsAndEmptiesTheChannel) {
    ASSERT_TRUE(channels->LoadMP3(Ch(2), "bell.mp3"));
    ASSERT_TRUE(channels->PlayMP3(Ch(2)));
    FakePlayerRecord& p = fake->Last();
    EXPECT_TRUE(channels->Release(Ch(2)));
    EXPECT_FALSE(p.running);
    EXPECT_FALSE(p.alive);
    // A second Release finds the channel empty and still succeeds, while Play on it then fails.
    EXPECT_TRUE(channels->Release(Ch(2))) << "an empty channel terminates quietly";
    EXPECT_FALSE(channels->PlayMP3(Ch(2)));
    EXPECT_TRUE(channels->SetAttenuation(Ch(2), 0));
}

// When stopping the old player fails, Load returns false before it builds anything, so the channel
// keeps its old, working player.
TEST_F(SoundChannelSetTest, WhenTheOldPlayerWillNotStopLoadGivesUpAndKeepsIt) {
    ASSERT_TRUE(channels->LoadMP3(Ch(2), "bell.mp3"));
    FakePlayerRecord& old = fake->Last();
    old.failStop = true;
    EXPECT_FALSE(channels->LoadMP3(Ch(2), "rank.mp3"));
    EXPECT_TRUE(old.alive);
    EXPECT_EQ(fake->players.size(), 1u) << "no new player was built";
    old.failStop = false;
    old.position = 0.3;
    EXPECT_TRUE(channels->RewindMP3(Ch(2))) << "the old file is still loaded";
    EXPECT_EQ(old.position, 0.0);
}

// A missing or undecodable file: the channel keeps an empty player. Running it plays nothing
// and succeeds; whatever needs the audio or position control fails quietly.
TEST_F(SoundChannelSetTest, AMissingFileLeavesAPlayerThatPlaysNothing) {
    // Load reports failure but still leaves a live player with no file on the channel.
    EXPECT_FALSE(channels->LoadMP3(Ch(4), "missing.mp3"));
    EXPECT_TRUE(fake->Last().alive);
    EXPECT_TRUE(fake->Last().file.empty());
    EXPECT_FALSE(channels->RewindMP3(Ch(4)));
    // Running an empty player succeeds, but volume, stop, rewind and loop all need the audio or
    // position and return false.
    EXPECT_TRUE(channels->PlayMP3(Ch(4)));
    EXPECT_FALSE(channels->SetAttenuation(Ch(4), 0));
    EXPECT_FALSE(channels->StopMP3(Ch(4)));
    EXPECT_FALSE(channels->RestartIfEnded(Ch(4)));
    EXPECT_TRUE(channels->Release(Ch(4)));
    EXPECT_FALSE(fake->Last().alive);
}

TEST_F(SoundChannelSetTest, ANeverLoadedChannelFailsQuietly) {
    EXPECT_FALSE(channels->StopMP3(Ch(1)));  // game over with the music off
    EXPECT_FALSE(channels->PlayMP3(Ch(3)));
    EXPECT_FALSE(channels->RewindMP3(Ch(3)));
    EXPECT_FALSE(channels->RestartIfEnded(Ch(1)));
    EXPECT_TRUE(channels->Release(Ch(6)));
    EXPECT_TRUE(fake->players.empty());
}

// On channel 1, the music channel, a failed run is followed by a stop and a rewind, so the music
// is left at its start (stops goes to 1, position to 0).
TEST_F(SoundChannelSetTest, MusicThatWillNotRunIsStoppedAndRewound) {
    ASSERT_TRUE(channels->LoadMP3(Ch(1), "music.mp3"));
    FakePlayerRecord& music = fake->Last();
    music.position = 3.0;
    music.failRun = true;
    EXPECT_FALSE(channels->PlayMP3(Ch(1)));
    EXPECT_EQ(music.stops, 1);
    EXPECT_EQ(music.position, 0.0);
}

// On other channels a failed run leaves the position where it was.
TEST_F(SoundChannelSetTest, OtherChannelsThatWillNotRunAreLeftAlone) {
    ASSERT_TRUE(channels->LoadMP3(Ch(2), "bell.mp3"));
    FakePlayerRecord& cue = fake->Last();
    cue.position = 0.4;
    cue.failRun = true;
    EXPECT_FALSE(channels->PlayMP3(Ch(2)));
    EXPECT_EQ(cue.position, 0.4);
}

TEST_F(SoundChannelSetTest, ChannelNumbersOutsideOneToSixFail) {
    for (const int channel : {0, 7, -1}) {
        EXPECT_FALSE(channels->LoadMP3(Ch(channel), "bell.mp3")) << channel;
        EXPECT_FALSE(channels->PlayMP3(Ch(channel))) << channel;
    }
    // No out-of-range call builds a player.
    EXPECT_TRUE(fake->players.empty());
}

TEST_F(SoundChannelSetTest, ChannelsAreIndependent) {
    ASSERT_TRUE(channels->LoadMP3(Ch(3), "bell.mp3"));
    ASSERT_TRUE(channels->LoadMP3(Ch(5), "bell.mp3"));
    // The fake lists players in the order they were built, so index 0 belongs to channel 3 and
    // index 1 to channel 5.
    FakePlayerRecord& p1 = *fake->players[0];
    FakePlayerRecord& p2 = *fake->players[1];
    ASSERT_TRUE(channels->PlayMP3(Ch(5)));
    p2.Advance(0.2);
    ASSERT_TRUE(channels->RewindMP3(Ch(3)));
    ASSERT_TRUE(channels->PlayMP3(Ch(3)));
    p1.Advance(0.1);
    ASSERT_TRUE(channels->RewindMP3(Ch(3)));
    EXPECT_EQ(p1.position, 0.0);
    EXPECT_DOUBLE_EQ(p2.position, 0.2);
    EXPECT_TRUE(p2.running);
}

// SetupSounds, on a recording stand-in for the channels.
class RecordingChannels final : public SoundChannels {
public:
    std::vector<std::string> calls;
    bool Release(Channel c) override { return Note("Terminate", c); }
    bool LoadMP3(Channel c, const std::string& path) override {
        calls.push_back("Load " + std::to_string(static_cast<int>(c)) + " " + path);
        return true;
    }
    bool SetAttenuation(Channel c, int) override { return Note("Volume", c); }
    bool SetChannelGain(Channel c, double) override { return Note("Gain", c); }
    bool PlayMP3(Channel c) override { return Note("Play", c); }
    bool StopMP3(Channel c) override { return Note("Stop", c); }
    bool RewindMP3(Channel c) override { return Note("Rewind", c); }
    bool RestartIfEnded(Channel c) override { return Note("Loop", c); }

private:
    // Turns a call name and a channel number into the recorded string.
    bool Note(const char* what, Channel c) {
        calls.push_back(std::string(what) + " " + std::to_string(static_cast<int>(c)));
        return true;
    }
};

// Both cocking channels (3 and 5) are loaded before the shot channels (4 and 6), with each path
// made from the game folder plus "sound fx/".
TEST(SetupSounds, LoadsTheGunSoundsInOrderWhenSoundEffectsAreOn) {
    RecordingChannels rec;
    GameSettings settings;
    settings.SoundFxOn = true;
    SetupSounds(rec, settings, "/games/brasswood");
    const std::vector<std::string> expected = {
        "Load 3 /games/brasswood/sound fx/cock gun.mp3",
        "Load 5 /games/brasswood/sound fx/cock gun.mp3",
        "Load 4 /games/brasswood/sound fx/shot.mp3",
        "Load 6 /games/brasswood/sound fx/shot.mp3",
    };
    EXPECT_EQ(rec.calls, expected);
}

TEST(SetupSounds, LoadsNothingWhenSoundEffectsAreOff) {
    RecordingChannels rec;
    GameSettings settings;
    settings.SoundFxOn = false;
    // Announcers and music are on, yet with sound effects off SetupSounds loads nothing at all.
    settings.AnnouncersOn = settings.MusicOn = true;
    SetupSounds(rec, settings, "/games/brasswood");
    EXPECT_TRUE(rec.calls.empty());
}

TEST(SetupSounds, AMissingShotMakesFiringSilentAndHarmless) {
    auto platform = std::make_unique<FakeMediaPlatform>();
    FakeMediaPlatform& fake = *platform;
    // Only the cocking sound exists, so both shot loads fail.
    fake.files = {{"/g/sound fx/cock gun.mp3", 0.4}};
    SoundChannelSet channels(std::move(platform));
    GameSettings settings;
    settings.SoundFxOn = true;
    SetupSounds(channels, settings, "/g");
    // Four players are still built, two of them for the missing shot, because a failed load leaves
    // an empty player on its channel.
    ASSERT_EQ(fake.players.size(), 4u);

    // The fire cues of both players, as the key handlers run them.
    for (const int channel : {4, 6}) {
        // Rewind fails on the empty shot player while Play succeeds, so the fire handlers run
        // without error and make no sound.
        EXPECT_FALSE(channels.RewindMP3(Ch(channel)));
        EXPECT_TRUE(channels.PlayMP3(Ch(channel)));
    }
    // Built in the order 3, 5, 4, 6: the shot players have nothing to play.
    EXPECT_TRUE(fake.players[2]->file.empty());
    EXPECT_TRUE(fake.players[3]->file.empty());
    // Firing does not start the cocking players on channels 3 and 5.
    EXPECT_FALSE(fake.players[0]->running);
    EXPECT_FALSE(fake.players[1]->running);
    // Cocking still sounds.
    EXPECT_TRUE(channels.RewindMP3(Ch(3)));
    EXPECT_TRUE(channels.PlayMP3(Ch(3)));
    EXPECT_TRUE(fake.players[0]->running);
    EXPECT_EQ(fake.players[0]->file, "/g/sound fx/cock gun.mp3");
}

}  // namespace
}  // namespace bw

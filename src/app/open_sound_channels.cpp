/*
 * Opens the sound device through the OpenAL platform and wraps it in the game's channel set, or
 * returns silent channels when it cannot be opened. The full overload also decodes every MP3 cue
 * under the sound fx folder and fills the report with the device's facts. The two shorter
 * overloads forward to it, one with an empty folder, which skips the decoding, and one that
 * discards the report.
 */
#include "app/open_sound_channels.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "audio/sound_channel_set.h"
#include "core/sound_files.h"
#include "platform/openal/al_media_platform.h"
#include "standins/silent_sound_channels.h"

namespace bw {

namespace {

// Every MP3 file below programFolder's "sound fx", each path as SoundFxPath spells it.
std::vector<std::string> CueFiles(const std::string& programFolder) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    const fs::path folder = SoundFxPath(programFolder, "");
    std::error_code error;
    // Any error, whether in opening the folder, advancing or checking an entry, stops the walk and
    // keeps the files found so far; a missing folder gives an empty list.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file(error) || it->path().extension() != ".mp3") continue;
        files.push_back(
            SoundFxPath(programFolder, it->path().lexically_relative(folder).generic_string()));
    }
    // Sorted, so the list comes out in the same order whatever order the directory walk returns.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

std::unique_ptr<SoundChannels> OpenSoundChannels(const std::string& programFolder,
                                                 std::string& whyOff, SoundDeviceReport& report) {
    whyOff.clear();
    std::unique_ptr<AlMediaPlatform> platform = AlMediaPlatform::Open(whyOff);
    if (platform == nullptr) return std::make_unique<SilentSoundChannels>();
    if (!programFolder.empty()) report.cueBytes = platform->KeepDecoded(CueFiles(programFolder));
    const AlDeviceFacts facts = platform->DeviceFacts();
    report.frequency = facts.frequency;
    report.periodFrames = facts.periodFrames;
    report.latencyMs = facts.latencyMs;
    // Last: the caller stamps the reading with the time it returns.
    report.clockSeconds = platform->DeviceClockSeconds();
    return std::make_unique<SoundChannelSet>(std::move(platform));
}

std::unique_ptr<SoundChannels> OpenSoundChannels(std::string& whyOff, SoundDeviceReport& report) {
    return OpenSoundChannels(std::string(), whyOff, report);
}

std::unique_ptr<SoundChannels> OpenSoundChannels(std::string& whyOff) {
    SoundDeviceReport ignored;
    return OpenSoundChannels(whyOff, ignored);
}

}  // namespace bw

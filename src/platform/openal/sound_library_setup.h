#pragma once
// What the sound libraries read from the process, prepared once by the start-up on the main
// thread before any other thread starts, and the environment variables it then sets there (the
// environment is not safe to change while another thread may read it; nothing here changes it,
// and standard error is never redirected):
// - ALSOFT_CONF names an in-memory file holding the game's short mixing period (the keys the
//   user's own OpenAL Soft configuration leaves unset), unless the user sets ALSOFT_CONF;
// - OpenAL Soft's log goes to an in-memory file (ALSOFT_LOGFILE, errors only), unless the user
//   sets ALSOFT_LOGFILE or ALSOFT_LOGLEVEL, whose log then goes where they asked;
// - ALSA's own messages (libasound, loaded with OpenAL Soft) go to a handler that keeps them
//   instead of printing them.
// Both files stay open for the life of the process. What was kept is read back to say why a
// device did not open.
#include <cstddef>
#include <string>
#include <vector>

namespace bw {

struct EnvironmentSetting {
    std::string name, value;
};

// Makes the files, keeps ALSA's messages, and returns the variables to set (each one the user
// has not set). Call once, first thing in main, before any thread starts, and set what it
// returns before any thread starts either; later calls return nothing.
std::vector<EnvironmentSetting> PrepareSoundLibraries();

// Where the messages the sound libraries have written so far end: a mark to read from.
struct SoundLibraryMessagesMark {
    std::size_t logBytes = 0;      // of OpenAL Soft's log
    std::size_t alsaMessages = 0;  // of ALSA's messages
};
SoundLibraryMessagesMark MarkSoundLibraryMessages();

// The last line either library wrote after the mark (OpenAL Soft's first), empty when neither
// wrote one or their messages are not kept.
std::string LastSoundLibraryMessageSince(const SoundLibraryMessagesMark& mark);

}  // namespace bw

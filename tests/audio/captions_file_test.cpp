// The captions file: good lines read, every line that does not read named with its number and
// skipped (the rest still read), a missing file said once and leaving no caption.
#include "audio/captions_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "temp_folder.h"

namespace bw {
namespace {

TEST(CaptionsFile, ReadsTheLinesAndNamesEachLineThatDoesNot) {
    TempFolder folder;
    // Keys and texts are trimmed, including the \r, and only the first '=' splits a line, so "A =
    // B, said he." keeps its inner '='. The final line is read even without a newline.
    const auto file = folder.File("sound fx/captions.txt",
                                  "# comment\n"
                                  "\n"
                                  "intro.mp3 = Welcome, partner.\n"
                                  "  fast/fast1.mp3=Lightning on the draw.  \r\n"
                                  "medium/medium1.mp3 = A = B, said he.\n"
                                  "no equals sign here\n"
                                  " = a text without its file\n"
                                  "slow/slow1.mp3 =   \n"
                                  "intro.mp3 = Welcome again.\n"
                                  "gameover.mp3 = Game over.");  // no newline at the end
    const CaptionsFile captions = ReadCaptionsFile(file);
    // std::less<> matches the type of captions.texts and lets contains take a const char* without
    // building a string.
    const std::map<std::string, std::string, std::less<>> expected = {
        {"intro.mp3", "Welcome again."},  // the last line of a file named twice
        {"fast/fast1.mp3", "Lightning on the draw."},
        {"medium/medium1.mp3", "A = B, said he."},
        {"gameover.mp3", "Game over."},
    };
    EXPECT_EQ(captions.texts, expected);
    // ASSERT, not EXPECT, so the loop below never indexes past the end of messages.
    ASSERT_EQ(captions.messages.size(), 3u);
    // Line numbers count comments and blank lines from 1. Quotes hold the trimmed line: " = a text
    // without its file" is shown without its leading space.
    const struct {
        int line;
        const char* quoted;
    } bad[] = {{6, "\"no equals sign here\""},
               {7, "\"= a text without its file\""},
               {8, "\"slow/slow1.mp3 =\""}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(captions.messages[i]);
        // rfind at 0 returning 0 means the message starts with "path line N: quote"; any text
        // after the quote is not checked.
        EXPECT_EQ(
            captions.messages[i].rfind(
                file.string() + " line " + std::to_string(bad[i].line) + ": " + bad[i].quoted, 0),
            0u);
    }
}

TEST(CaptionsFile, AMissingOrUnreadableFileGivesNoCaptionAndOneMessage) {
    TempFolder folder;
    // Each case must fail as a whole: a folder at the captions path cannot be read as a file, and
    // 70 * 1024 = 71680 bytes of 'a' must be refused as too large rather than parsed.
    const struct {
        const char* name;
        std::filesystem::path file;
        const char* says;
    } cases[] = {
        {"missing", folder.Path() / "sound fx" / "captions.txt", "is missing"},
        {"a folder", folder.Folder("folder/captions.txt"),
         "the announcer's calls show no captions"},
        {"too large", folder.File("large/captions.txt", std::string(70 * 1024, 'a')),
         "the announcer's calls show no captions"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CaptionsFile captions = ReadCaptionsFile(c.file);
        EXPECT_TRUE(captions.texts.empty());
        ASSERT_EQ(captions.messages.size(), 1u);
        // Whatever the cause, the single message names the file's full path and the expected
        // phrase.
        EXPECT_NE(captions.messages[0].find(c.file.string()), std::string::npos);
        EXPECT_NE(captions.messages[0].find(c.says), std::string::npos) << captions.messages[0];
    }
}

// The file the game ships is the one make_sounds.py writes, and every call has its line.
TEST(CaptionsFile, TheShippedFileCaptionsEveryCall) {
    const CaptionsFile captions =
        ReadCaptionsFile(std::filesystem::path(BW_DATA_FOLDER) / "sound fx" / kCaptionsFileName);
    EXPECT_TRUE(captions.messages.empty());
    for (const char* call : {"intro.mp3", "gameover.mp3"})
        EXPECT_TRUE(captions.texts.contains(call));
    // Nine calls, one per rank and number: "medium" with 2 gives "medium/medium2.mp3". Each must
    // have a caption and also a sound file of its own.
    for (const char* rank : {"fast", "medium", "slow"})
        for (int n = 1; n <= 3; ++n) {
            const std::string call = std::string(rank) + "/" + rank + std::to_string(n) + ".mp3";
            EXPECT_TRUE(captions.texts.contains(call)) << call;
            EXPECT_TRUE(
                std::filesystem::exists(std::filesystem::path(BW_DATA_FOLDER) / "sound fx" / call))
                << call;
        }
}

}  // namespace
}  // namespace bw

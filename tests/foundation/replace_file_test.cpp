// Temporary files a run stopped between writing and renaming left beside a saved file: the next
// save clears them, and nothing else.
#include "files/replace_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "temp_folder.h"

namespace bw {
namespace {

// A process id no process has any more.
pid_t GonePid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(ReplaceFile, ASaveClearsWhatAStoppedRunLeftAndNothingElse) {
    TempFolder folder;
    const std::string gone = std::to_string(GonePid());
    const std::string running = std::to_string(::getppid());  // the test runner's parent
    struct Case {
        std::string name;
        bool removed;
    };
    const Case cases[] = {
        {"records.txt.tmp." + gone, true},
        {"records.txt.tmp." + running, false},  // a copy of the game saving right now
        {"records.txt.tmp." + gone + ".old", false},
        {"records.txt.tmp.", false},
        {"records.txt.tmp.12ab", false},
        {"draws.csv.tmp." + gone, false},  // another file's
        {"records.txt", false},
    };
    for (const Case& c : cases) folder.File(c.name, "left\n");
    // A folder of that naming is no file the game wrote.
    const std::filesystem::path sub = folder.Folder("records.txt.tmp." + std::to_string(GonePid()));
    ASSERT_EQ(ReplaceFileAtomically(folder.Path() / "records.txt", "new\n"), std::nullopt);
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(folder.Path() / c.name), !c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::exists(sub));
}

}  // namespace
}  // namespace bw

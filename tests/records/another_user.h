#pragma once
// Playing a part of a test as another user, so a file of mode 0600 is really someone else's.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace bw {

// Runs `play` as another user when the tests run as root (so a file of mode 0600 is really
// someone else's), else as ourselves; returns what it said.
inline std::vector<std::string> AsAnotherUser(
    const std::function<std::vector<std::string>()>& play) {
    if (::geteuid() != 0) return play();
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {"pipe failed"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        std::string out;
        for (const auto& line : play()) out += line + "\n";
        const ssize_t written = ::write(pipeFds[1], out.data(), out.size());
        ::_exit(written == static_cast<ssize_t>(out.size()) ? 0 : 4);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::vector<std::string> said;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) said.push_back(line);
    return said;
}

}  // namespace bw

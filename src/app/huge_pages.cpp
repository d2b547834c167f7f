/*
 * Restarts the program once with glibc's `glibc.malloc.hugetlb` tunable added to GLIBC_TUNABLES,
 * but only when the kernel's transparent huge page mode is madvise. TunablesForHugePages works out
 * the new value; RestartWithHugePages reads the mode, sets the variable and re-executes itself,
 * restoring the variable if that fails.
 */
#include "app/huge_pages.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace bw {

namespace {
constexpr std::string_view kTunable = "glibc.malloc.hugetlb";
}  // namespace

std::optional<std::string> TunablesForHugePages(const char* current, std::string_view kernelMode) {
    if (kernelMode.find("[madvise]") == std::string_view::npos) return std::nullopt;
    const std::string tunables = current ? current : "";
    // A restarted process already carries the tunable, so this check also stops a second restart.
    if (tunables.find(kTunable) != std::string::npos) return std::nullopt;
    // Example: current "a=2" gives "a=2:glibc.malloc.hugetlb=1"; null or empty gives
    // "glibc.malloc.hugetlb=1".
    return (tunables.empty() ? "" : tunables + ":") + std::string(kTunable) + "=1";
}

void RestartWithHugePages(char** argv) {
    // An unreadable file leaves the mode empty, so no restart happens.
    std::ifstream modeFile("/sys/kernel/mm/transparent_hugepage/enabled");
    const std::string mode((std::istreambuf_iterator<char>(modeFile)),
                           std::istreambuf_iterator<char>());
    const char* before = std::getenv("GLIBC_TUNABLES");
    const std::optional<std::string> tunables = TunablesForHugePages(before, mode);
    if (!tunables) return;
    // The value is copied here because setenv may overwrite what `before` points to.
    const std::string kept = before ? before : "";
    if (setenv("GLIBC_TUNABLES", tunables->c_str(), 1) != 0) return;
    // On success execv does not return.
    execv("/proc/self/exe", argv);
    // Not started again: carry on as we are, with the environment as it was.
    before ? setenv("GLIBC_TUNABLES", kept.c_str(), 1) : unsetenv("GLIBC_TUNABLES");
}

}  // namespace bw

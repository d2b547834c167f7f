#pragma once
// Transparent huge pages for the allocator's large blocks. Start-up fills some 60 MB of
// pictures, textures and frame buffers; where the kernel gives huge pages only on request,
// each 4 KB page is a fault of its own, and on a virtual machine those faults were a good part
// of the time to the first frame. glibc asks for huge pages when its `glibc.malloc.hugetlb`
// tunable is 1, but it reads its tunables only as a process starts: the game starts itself
// again, once, with the tunable added.

#include <optional>
#include <string>
#include <string_view>

namespace bw {

// The GLIBC_TUNABLES value to start again with, or nothing when there is nothing to gain: the
// kernel's mode (the text of /sys/kernel/mm/transparent_hugepage/enabled) is not "[madvise]",
// or `current` already says what the allocator does with huge pages (the player's choice).
std::optional<std::string> TunablesForHugePages(const char* current, std::string_view kernelMode);

// Starts this program again with those tunables and the same arguments; returns when there is
// nothing to gain or the start fails (the game then runs as it is).
void RestartWithHugePages(char** argv);

}  // namespace bw

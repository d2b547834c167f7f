/*
 * Checks, as a table, when the malloc tunables text should gain glibc.malloc.hugetlb=1: only when
 * the kernel's mode line has madvise as its bracketed choice and the current text sets no hugetlb
 * of its own.
 */
#include "app/huge_pages.h"

#include <gtest/gtest.h>

namespace bw {
namespace {

TEST(HugePages, TunablesToStartAgainWith) {
    const std::string madvise = "always [madvise] never\n";
    struct Case {
        const char* what;
        const char* current;
        std::string kernelMode;
        std::optional<std::string> expected;
    };
    // Any existing hugetlb setting, whatever its value, yields nothing, and other tunables stay
    // ahead of the added one, joined by a colon.
    const Case cases[] = {
        {"none yet", nullptr, madvise, "glibc.malloc.hugetlb=1"},
        {"empty", "", madvise, "glibc.malloc.hugetlb=1"},
        {"others kept", "glibc.malloc.arena_max=2", madvise,
         "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        {"already started again", "glibc.malloc.hugetlb=1", madvise, std::nullopt},
        {"the player's own choice", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=0", madvise,
         std::nullopt},
        {"huge pages for everything already", nullptr, "[always] madvise never\n", std::nullopt},
        {"no huge pages at all", nullptr, "always madvise [never]\n", std::nullopt},
        {"no such kernel file", nullptr, "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TunablesForHugePages(c.current, c.kernelMode), c.expected) << c.what;
}

}  // namespace
}  // namespace bw

/*
 * Writes one prefixed line; %.*s needs no terminating null.
 */
#include "app/say.h"

#include <cstdio>

namespace bw {

void Say(std::string_view message) {
    std::fprintf(stderr, "brasswood: %.*s\n", static_cast<int>(message.size()), message.data());
}

}  // namespace bw

#pragma once
// What the game tells the person at the terminal: one line on standard error, "brasswood: "
// and the message.
#include <string_view>

namespace bw {

void Say(std::string_view message);

}  // namespace bw

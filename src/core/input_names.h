#pragma once
// The inputs a key setting can hold, in words: "A", "Escape", "Num 5", "Pad 1 Button 3".
#include <optional>
#include <string>
#include <string_view>

namespace bw {

// A virtual-key code (1 to 254) or a controller input (controller_input.h): the codes this game
// knows. 0 (no key) and anything else are not.
bool IsKnownInputCode(int code);

// The input a key setting names; "" for 0 (no key), "Code N" for a code this game does not
// know. Virtual keys without a name of their own read "Key N".
std::string InputName(int code);

// The code of the input InputName calls `name`, the way a person may type it: any case, blanks
// around words and between them as they like ("pad 1  button 9", "f2"). nullopt for a name no
// known input has ("", "Code N", "Pad 29 A", a misspelling).
std::optional<int> InputCodeFromName(std::string_view name);

}  // namespace bw

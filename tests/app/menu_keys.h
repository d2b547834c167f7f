#pragma once
// Working the operator's menu from the keyboard, one key press a frame pair.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "match_rig.h"

namespace bw::test {

constexpr std::int16_t kKeyF2 = 113, kKeyEnter = 13, kKeyDown = 40, kKeyRight = 39, kKeyUp = 38,
                       kKeyEscape = 27;

inline void Press(MatchRig& rig, std::int16_t code) {
    rig.KeyDown(code);
    rig.KeyUp(code);
}

inline const OperatorMenu& Menu(MatchRig& rig) {
    return rig.loop->Menu();
}

// The chosen line's label on the page shown.
inline std::string Chosen(MatchRig& rig) {
    for (const MenuLine& line : Menu(rig).View().lines)
        if (line.selected) return line.label;
    return "";
}

// Moves the cursor down to the line labelled `label`.
inline void MoveTo(MatchRig& rig, const std::string& label) {
    for (int i = 0; i < 30 && Chosen(rig) != label; ++i) Press(rig, kKeyDown);
    ASSERT_EQ(Chosen(rig), label);
}
// ... and chooses it with Enter.
inline void ChooseLine(MatchRig& rig, const std::string& label) {
    MoveTo(rig, label);
    Press(rig, kKeyEnter);
}

}  // namespace bw::test

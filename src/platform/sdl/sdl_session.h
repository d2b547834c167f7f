#pragma once
// The program's SDL session: the display and the event system.
#include <string>

namespace bw {

// Opens the display. False with a message saying what to do when there is none: with no
// display SDL would quietly fall back to an invisible off-screen window.
bool StartSdlSession(std::string& whyNot);
void EndSdlSession();

}  // namespace bw

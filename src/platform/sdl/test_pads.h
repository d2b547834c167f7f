#pragma once
// For tests only: virtual controllers worked by text commands, so that a test can play the
// real program with a controller on a machine without one. Off unless BRASSWOOD_TEST_PADS
// names a fifo; then two identical virtual joysticks ("Brasswood Test Encoder": 16 buttons,
// one hat, two axes) are plugged in, and a thread reads commands from the fifo, one a line
// (pads and buttons count from 1):
//   press P B | release P B | hat P up|right|down|left|centre | axis P A VALUE
//   unplug P | plug P
#include <memory>

namespace bw {

class TestPads {
public:
    virtual ~TestPads() = default;
};

// Needs the controller systems started (StartControllers). Null when the variable is not set;
// a fifo that cannot be opened is said on stderr and gives null too.
std::unique_ptr<TestPads> StartTestPadsFromEnvironment();

}  // namespace bw

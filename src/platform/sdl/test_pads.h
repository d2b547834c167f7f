#pragma once
// For tests only: virtual controllers worked by text commands, so that a test can play the
// real program with a controller on a machine without one. Off unless BRASSWOOD_TEST_PADS
// names a fifo; then two identical virtual joysticks ("Brasswood Test Encoder": 16 buttons,
// one hat, two axes) are plugged in, and a thread reads commands from the fifo, one a line
// (pads and buttons count from 1):
//   press P B | release P B | hat P up|right|down|left|centre | axis P A VALUE
//   unplug P | plug P
namespace bw {

// Needs the controller systems started (StartControllers). The pads and their thread live until
// the process ends. False when the variable is not set, or the fifo cannot be opened (said on
// stderr).
bool StartTestPadsFromEnvironment();

}  // namespace bw

#pragma once
// Unwinds a runtime thread of the headless machine back to its body.
//
// On the desktop a parked or ended thread simply sleeps until the process
// exits around it. The headless machine lives inside a test or the console,
// so its platform ends such a thread by throwing this token instead; the
// thread bodies (and the console's line loop) catch it. The real platform
// never throws it.

#include <string>

namespace terrivox {

struct ThreadUnwind {
  enum class Reason { Parked, ProcessEnded, KeyWait, Teardown };
  Reason reason;
  // The keystrokes a ReadKeys had read before its wait was given up, so
  // that they are not lost with it.
  std::string keysRead = {};
};

}  // namespace terrivox

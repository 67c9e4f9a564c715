#pragma once
// Ending the program at once, and the parking of the program thread.

namespace terrivox {

// Ends the program at once. Never returns.
[[noreturn]] void ExitProgram();

// Acknowledges the shutdown and sleeps until the process ends around the
// thread. Never returns.
[[noreturn]] void ParkProgramThread();

}  // namespace terrivox

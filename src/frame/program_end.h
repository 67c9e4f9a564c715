#pragma once
// The two ways the game ends itself, and the parking of the program thread.

namespace terrivox {

// Shows "Press any key to continue" on the last text row, waits for a key
// typed after the prompt, then ends the program. Never returns.
[[noreturn]] void EndProgram();

// Ends the program at once. Never returns.
[[noreturn]] void ExitProgram();

// Acknowledges the shutdown and sleeps until the process ends around the
// thread. Never returns.
[[noreturn]] void ParkProgramThread();

}  // namespace terrivox

#pragma once
// The end of the program that waits for the player: the prompt on the
// screen and a key from the keyboard buffer.

namespace terrivox {

// Shows "Press any key to continue" on the last text row, waits for a key
// typed after the prompt, then ends the program. Never returns.
[[noreturn]] void EndProgram();

}  // namespace terrivox

#pragma once
// The desktop program's entry: the runtime on the host's window, platform and
// sound.

#include "runtime/runtime_threads.h"

namespace terrivox {

// Prepares the runtime, starts its threads with the program routine, then
// creates the window and runs its event loop. Never returns in a normal run:
// the shutdown ends the process.
int RuntimeMain(int argc, char** argv, ProgramRoutine routine);

}  // namespace terrivox

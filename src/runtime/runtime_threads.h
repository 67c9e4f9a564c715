#pragma once
// The three runtime threads beside the window thread, and the shutdown.

namespace terrivox {

using ProgramRoutine = void (*)();

// Program thread: extended precision, the arithmetic-fault handler, then the
// routine. A routine that returns ends the program like ExitProgram.
void ProgramThreadBody(ProgramRoutine routine);

// Event-timer thread: sleeps until the shutdown begins.
void EventTimerThreadBody();

// One pass of the presentation thread: tick count, audio, frames, lock
// keys; the shutdown when the program is to end (it never returns then).
void PresentationPass();

// Presentation thread: passes of about 16 ms until it ends the process.
void PresentationThreadBody();

// The shutdown's first step: sets StopProgram, then EventPending, and wakes
// the threads that wait (the event-timer thread, a key wait of the program
// thread).
void BeginShutdown();

// Stops the program and the event timer, closes the audio and ends the
// process with status 0. Never returns.
[[noreturn]] void Shutdown();

// Starts the program thread, the event-timer thread and the presentation
// thread, in that order, none waited for.
void StartRuntimeThreads(ProgramRoutine routine);

}  // namespace terrivox

#pragma once
// The three runtime threads beside the window thread, and the shutdown.

namespace terrivox {

using ProgramRoutine = void (*)();

// Program thread: extended precision, the arithmetic-fault handler, then the
// routine. A routine that returns ends the program like ExitProgram.
void ProgramThreadBody(ProgramRoutine routine);

// Event-timer thread: sleeps until the shutdown begins.
void EventTimerThreadBody();

// One pass of the presentation thread: audio, frames, lock keys; the
// shutdown when the program is to end or the window was closed (it never
// returns then). True when the next pass is due one period later whether
// or not anyone asks for it: while the program thread runs, while sound is
// on its way, or while the lock keys must be looked at.
bool PresentationPass();

// Presentation thread: passes when they are due (frame/presentation_wake.h),
// about every 16 ms while the program runs, until it ends the process.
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

#pragma once
// The shared run-state cells through which the threads tell each other to
// pause or to end. Each is one word or byte, read and written without a lock.
//
// Orderings: the shutdown stores StopProgram before it releases EventPending;
// StatementCheck acquires after seeing EventPending, so it finds StopProgram
// set. ShutdownAcks is updated with atomic OR from two threads. Everything
// else is a plain relaxed flag.
//
// Waiting: the event-timer thread waits on StopProgram itself, and the
// shutdown notifies it. The program thread's key waits end with the
// platform's WakeProgramThread, which every writer that has something for
// the program thread (a keystroke queued, a statement check asked for, the
// pause ended, the shutdown begun) calls after its store.

#include <atomic>
#include <cstdint>

namespace terrivox {

extern std::atomic<std::int32_t> EventPending;         // run StatementCheck at the next boundary
extern std::atomic<std::uint8_t> EndRequested;         // the program is to end
extern std::atomic<std::uint8_t> Suspended;            // bit 0: paused
extern std::atomic<std::uint8_t> StopProgram;          // the shutdown has begun
extern std::atomic<std::uint32_t> ShutdownAcks;        // bit 0 program thread parked, bit 1 event timer ended
extern std::atomic<std::uint32_t> CloseRequests;       // bit 0: the window's close button
extern std::atomic<std::int32_t> AutoDisplay;          // frames are built automatically
extern std::atomic<std::int32_t> PresentationRunning;  // the presentation thread has been started
extern std::atomic<std::uint32_t> ProgramKeyWaits;     // odd while the program thread waits for a key

constexpr std::uint32_t kProgramThreadParked = 1u << 0;
constexpr std::uint32_t kEventTimerEnded = 1u << 1;

// The game's test after every statement: one plain load.
inline bool EventIsPending() { return EventPending.load(std::memory_order_relaxed) != 0; }

inline void RequestEvent() { EventPending.store(1, std::memory_order_release); }
inline void RequestEnd() { EndRequested.store(1, std::memory_order_relaxed); }
inline bool StopProgramSet() { return StopProgram.load(std::memory_order_acquire) != 0; }

// The program thread's wait for a keystroke (ReadKeys, the closing prompt):
// the platform's SleepAwaitingKey, counted in ProgramKeyWaits. Releases
// everything the program drew before it, so that the frame builder, seeing
// the count odd and unchanged, knows the page has stood still since it last
// looked.
void AwaitKeystroke(std::uint32_t milliseconds);

// Puts every cell back to its start-up value (for a fresh headless machine).
void ResetRunState();

}  // namespace terrivox

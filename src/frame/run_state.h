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
// pause ended, the shutdown begun) calls after its store. The presentation
// thread sleeps until it is woken (frame/presentation_wake.h): RequestEnd
// and RequestClose wake it, and so do the program thread's key waits.

#include <atomic>
#include <cstdint>

#include "frame/machine_record.h"
#include "frame/presentation_wake.h"

namespace terrivox {

// The cells, one record; each cell is known by its own name.
struct RunStateCells {
  std::atomic<std::int32_t> eventPending{0};         // run StatementCheck at the next boundary
  std::atomic<std::uint8_t> endRequested{0};         // the program is to end
  std::atomic<std::uint8_t> suspended{0};            // bit 0: paused
  std::atomic<std::uint8_t> stopProgram{0};          // the shutdown has begun
  std::atomic<std::uint32_t> shutdownAcks{0};        // bit 0 program thread parked, bit 1 event timer ended
  std::atomic<std::uint32_t> closeRequests{0};       // bit 0: the window's close button
  std::atomic<std::int32_t> autoDisplay{1};          // frames are built automatically
  std::atomic<std::int32_t> presentationRunning{0};  // the presentation thread has been started
  std::atomic<std::uint32_t> programKeyWaits{0};     // odd while the program thread waits for a key
};
extern MachineRecord<RunStateCells> RunStateRecord;

inline constexpr std::atomic<std::int32_t>& EventPending = RunStateRecord->eventPending;
inline constexpr std::atomic<std::uint8_t>& EndRequested = RunStateRecord->endRequested;
inline constexpr std::atomic<std::uint8_t>& Suspended = RunStateRecord->suspended;
inline constexpr std::atomic<std::uint8_t>& StopProgram = RunStateRecord->stopProgram;
inline constexpr std::atomic<std::uint32_t>& ShutdownAcks = RunStateRecord->shutdownAcks;
inline constexpr std::atomic<std::uint32_t>& CloseRequests = RunStateRecord->closeRequests;
inline constexpr std::atomic<std::int32_t>& AutoDisplay = RunStateRecord->autoDisplay;
inline constexpr std::atomic<std::int32_t>& PresentationRunning = RunStateRecord->presentationRunning;
inline constexpr std::atomic<std::uint32_t>& ProgramKeyWaits = RunStateRecord->programKeyWaits;

constexpr std::uint32_t kProgramThreadParked = 1u << 0;
constexpr std::uint32_t kEventTimerEnded = 1u << 1;

// The game's test after every statement: one plain load.
inline bool EventIsPending() { return EventPending.load(std::memory_order_relaxed) != 0; }

inline void RequestEvent() { EventPending.store(1, std::memory_order_release); }
// The program is to end, or the window was closed: the presentation thread
// starts the shutdown at once.
inline void RequestEnd() {
  EndRequested.store(1, std::memory_order_release);
  WakePresentation(PresentationWake::kPass);
}
inline void RequestClose() {
  CloseRequests.fetch_or(1, std::memory_order_release);
  WakePresentation(PresentationWake::kPass);
}
inline bool StopProgramSet() { return StopProgram.load(std::memory_order_acquire) != 0; }

// The program thread's wait for a keystroke (ReadKeys, the closing prompt):
// the platform's SleepAwaitingKey, counted in ProgramKeyWaits. Releases
// everything the program drew before it, so that the frame builder, seeing
// the count odd and unchanged, knows the page has stood still since it last
// looked. The wait asks the presentation thread for a pass at once (the
// page is complete: it reaches the window now), and, once over, for passes
// every period again while the program runs.
void AwaitKeystroke(std::uint32_t milliseconds);

}  // namespace terrivox

#include "runtime/runtime_threads.h"

#include <pthread.h>

#include <cstdint>
#include <optional>
#include <thread>

#include "display/frame_builder.h"
#include "display/lock_keys.h"
#include "frame/exit_program.h"
#include "frame/machine_record.h"
#include "frame/out_of_memory.h"
#include "frame/presentation_wake.h"
#include "frame/run_state.h"
#include "frame/runtime_errors.h"
#include "platform/floating_point.h"
#include "platform/platform.h"
#include "platform/thread_unwind.h"
#include "sound/audio_feeder.h"
#include "sound/audio_stream.h"

namespace terrivox {

namespace {

// Presentation thread only: flips every pass; the lock keys are looked at
// on even passes while their changes are not reported.
struct PresentationPhaseState {
  bool phase = false;
};
MachineRecord<PresentationPhaseState> phaseRecord;
constexpr bool& presentationPhase = phaseRecord->phase;

void RaiseDivisionByZero() { RaiseError(kDivisionByZero); }

// Names the thread (as debuggers and top show it) and lets it run on its own.
void StartNamedThread(std::thread thread, const char* name) {
  pthread_setname_np(thread.native_handle(), name);
  thread.detach();
}

// The pass period while something is due every pass: a little over 16 ms,
// as the two sleeps of 15 and 1 ms made it.
constexpr std::uint32_t kPassMilliseconds = 16;

}  // namespace

void ProgramThreadBody(ProgramRoutine routine) {
  try {
    CatchMemoryExhaustion([routine] {
      SelectExtendedPrecision();
      InstallArithmeticFaultHandler(RaiseDivisionByZero);
      routine();
      ExitProgram();
    });
  } catch (const ThreadUnwind&) {
    // The headless machine unwinds a parked thread; the desktop never does.
  }
}

void EventTimerThreadBody() {
  // No event timers are defined: nothing to look at until the shutdown,
  // which wakes the thread.
  StopProgram.wait(0, std::memory_order_acquire);
  ShutdownAcks.fetch_or(kEventTimerEnded, std::memory_order_acq_rel);
}

void BeginShutdown() {
  StopProgram.store(1, std::memory_order_release);
  StopProgram.notify_all();
  RequestEvent();
  WakeProgramThread();
}

void Shutdown() {
  BeginShutdown();
  while (ShutdownAcks.load(std::memory_order_acquire) != (kProgramThreadParked | kEventTimerEnded)) {
    SleepMilliseconds(16);
  }
  // No files are ever open.
  StopAudio();
  EndProcess(0);
}

bool PresentationPass() {
  if (CloseRequests.load(std::memory_order_acquire) != 0) Shutdown();
  if (EndRequested.load(std::memory_order_acquire) != 0) Shutdown();
  const bool sounding = PumpAudio();
  presentationPhase = !presentationPhase;
  // A changed page reaches the window on this pass, not every second.
  if (AutoDisplay.load(std::memory_order_relaxed) == 1) BuildFrame();
  // Reported changes of the lock keys are followed when they come; without
  // reports the states are looked at on every second pass.
  const bool locksReported = LockKeyChangesReported();
  if (TakeLockKeyChange() || (!locksReported && !presentationPhase)) SyncLockKeys();
  // Odd while the program thread waits for a key: its page stands still
  // until the wait ends, which wakes this thread.
  const bool programRuns = (ProgramKeyWaits.load(std::memory_order_acquire) & 1) == 0;
  return programRuns || sounding || !locksReported;
}

void PresentationThreadBody() {
  try {
    CatchMemoryExhaustion([] {
      for (;;) {
        const bool periodic = PresentationPass();
        AwaitPresentationPass(periodic ? std::optional<std::uint32_t>(kPassMilliseconds) : std::nullopt,
                              kPassMilliseconds);
      }
    });
  } catch (const ThreadUnwind&) {
    // The headless machine's process end unwinds the thread.
  }
}

void StartRuntimeThreads(ProgramRoutine routine) {
  StartNamedThread(std::thread(ProgramThreadBody, routine), "program");
  StartNamedThread(std::thread(EventTimerThreadBody), "event timer");
  PresentationRunning.store(1, std::memory_order_release);
  StartNamedThread(std::thread(PresentationThreadBody), "presentation");
}

}  // namespace terrivox

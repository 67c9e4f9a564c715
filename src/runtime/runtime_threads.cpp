#include "runtime/runtime_threads.h"

#include <thread>

#include "display/frame_builder.h"
#include "display/lock_keys.h"
#include "display/tick_count.h"
#include "frame/exit_program.h"
#include "frame/machine_record.h"
#include "frame/out_of_memory.h"
#include "frame/run_state.h"
#include "frame/runtime_errors.h"
#include "platform/floating_point.h"
#include "platform/platform.h"
#include "platform/thread_unwind.h"
#include "sound/audio_feeder.h"
#include "sound/audio_stream.h"

namespace terrivox {

namespace {

// Presentation thread only: flips every pass; lock keys on even passes.
struct PresentationPhaseState {
  bool phase = false;
};
MachineRecord<PresentationPhaseState> phaseRecord;
constexpr bool& presentationPhase = phaseRecord->phase;

void RaiseDivisionByZero() { RaiseError(kDivisionByZero); }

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

void PresentationPass() {
  if (CloseRequests.load(std::memory_order_relaxed) != 0) Shutdown();
  UpdateTickCount();
  SleepMilliseconds(16);  // a pass of a little over 16 ms, with one wake-up
  if (EndRequested.load(std::memory_order_relaxed) != 0) Shutdown();
  PumpAudio();
  presentationPhase = !presentationPhase;
  // A changed page reaches the window on the next pass, not every second.
  if (AutoDisplay.load(std::memory_order_relaxed) == 1) BuildFrame();
  if (!presentationPhase) SyncLockKeys();
}

void PresentationThreadBody() {
  try {
    CatchMemoryExhaustion([] {
      for (;;) PresentationPass();
    });
  } catch (const ThreadUnwind&) {
    // The headless machine's process end unwinds the thread.
  }
}

void StartRuntimeThreads(ProgramRoutine routine) {
  std::thread(ProgramThreadBody, routine).detach();
  std::thread(EventTimerThreadBody).detach();
  PresentationRunning.store(1, std::memory_order_release);
  std::thread(PresentationThreadBody).detach();
}

}  // namespace terrivox

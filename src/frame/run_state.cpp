#include "frame/run_state.h"

#include "platform/platform.h"

namespace terrivox {

MachineRecord<RunStateCells> RunStateRecord;

void AwaitKeystroke(std::uint32_t milliseconds) {
  // Even again once the wait is over, however it ends (the headless machine
  // may unwind it).
  struct Running {
    ~Running() {
      ProgramKeyWaits.fetch_add(1, std::memory_order_relaxed);
      WakePresentation(PresentationWake::kPeriodic);
    }
  };
  ProgramKeyWaits.fetch_add(1, std::memory_order_release);
  WakePresentation(PresentationWake::kPass);
  const Running running;
  ThePlatform().SleepAwaitingKey(milliseconds);
}

}  // namespace terrivox

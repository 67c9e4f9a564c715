#include "frame/run_state.h"

#include "platform/platform.h"

namespace terrivox {

std::atomic<std::int32_t> EventPending{0};
std::atomic<std::uint8_t> EndRequested{0};
std::atomic<std::uint8_t> Suspended{0};
std::atomic<std::uint8_t> StopProgram{0};
std::atomic<std::uint32_t> ShutdownAcks{0};
std::atomic<std::uint32_t> CloseRequests{0};
std::atomic<std::int32_t> AutoDisplay{1};
std::atomic<std::int32_t> PresentationRunning{0};
std::atomic<std::uint32_t> ProgramKeyWaits{0};

void AwaitKeystroke(std::uint32_t milliseconds) {
  // Even again once the wait is over, however it ends (the headless machine
  // may unwind it).
  struct Running {
    ~Running() { ProgramKeyWaits.fetch_add(1, std::memory_order_relaxed); }
  };
  ProgramKeyWaits.fetch_add(1, std::memory_order_release);
  const Running running;
  ThePlatform().SleepAwaitingKey(milliseconds);
}

void ResetRunState() {
  EventPending.store(0);
  EndRequested.store(0);
  Suspended.store(0);
  StopProgram.store(0);
  ShutdownAcks.store(0);
  CloseRequests.store(0);
  AutoDisplay.store(1);
  PresentationRunning.store(0);
  ProgramKeyWaits.store(0);
}

}  // namespace terrivox

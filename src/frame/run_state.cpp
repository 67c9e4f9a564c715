#include "frame/run_state.h"

namespace terrivox {

std::atomic<std::int32_t> EventPending{0};
std::atomic<std::uint8_t> EndRequested{0};
std::atomic<std::uint8_t> Suspended{0};
std::atomic<std::uint8_t> StopProgram{0};
std::atomic<std::uint32_t> ShutdownAcks{0};
std::atomic<std::uint32_t> CloseRequests{0};
std::atomic<std::int32_t> AutoDisplay{1};
std::atomic<std::int32_t> PresentationRunning{0};

void ResetRunState() {
  EventPending.store(0);
  EndRequested.store(0);
  Suspended.store(0);
  StopProgram.store(0);
  ShutdownAcks.store(0);
  CloseRequests.store(0);
  AutoDisplay.store(1);
  PresentationRunning.store(0);
}

}  // namespace terrivox

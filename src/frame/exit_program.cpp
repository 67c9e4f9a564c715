#include "frame/exit_program.h"

#include "frame/run_state.h"
#include "platform/platform.h"

namespace terrivox {

void ExitProgram() {
  RequestEnd();
  ParkProgramThread();
}

void ParkProgramThread() {
  ShutdownAcks.fetch_or(kProgramThreadParked, std::memory_order_acq_rel);
  // Sleeps, before and after the shutdown has begun alike, until the process
  // ends around the thread.
  ParkCallingThread();
}

}  // namespace terrivox

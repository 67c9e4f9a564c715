#include "frame/statement_check.h"

#include "frame/error_dialog.h"
#include "frame/exit_program.h"
#include "frame/runtime_errors.h"
#include "platform/platform.h"

namespace terrivox {

void StatementCheck(std::uint32_t statement) {
  // Acquires the release store of EventPending: a shutdown's StopProgram is
  // visible from here on.
  EventPending.exchange(0, std::memory_order_acquire);
  // The pause waits for a key press: on the headless machine the driver gets
  // control at each look, as in any other key wait.
  while (Suspended.load(std::memory_order_relaxed) != 0 || StopProgramSet()) {
    if (StopProgramSet()) ParkProgramThread();
    ThePlatform().SleepAwaitingKey(10);
  }
  if (ErrorPending()) RunErrorDialog(statement);
  // Trapped keys and event timers would be dispatched here; the program defines none.
}

}  // namespace terrivox

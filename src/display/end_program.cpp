#include "display/end_program.h"

#include "display/key_queue.h"
#include "frame/exit_program.h"
#include "frame/run_state.h"
#include "platform/platform.h"
#include "screen/screen_image.h"
#include "screen/text_output.h"

namespace terrivox {

void EndProgram() {
  // No files are ever open, and the visible page is the drawing page.
  const std::int32_t lastRow = TextRows(DrawingPage());
  SetTextView(lastRow, lastRow, kTextViewTopGiven | kTextViewBottomGiven);
  PrintText("", true);
  PrintText("Press any key to continue", false);
  // Keys typed ahead do not count: only a key pressed after the prompt ends.
  while (!ReadKey().empty()) YieldProcessor();
  AutoDisplay.store(1, std::memory_order_relaxed);
  for (;;) {
    AwaitKeystroke(100);
    if (StopProgramSet()) ParkProgramThread();
    if (!ReadKey().empty()) break;
  }
  RequestEnd();
  ParkProgramThread();
}

}  // namespace terrivox

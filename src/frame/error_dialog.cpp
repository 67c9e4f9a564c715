/*
 * Builds the dialog's caption and text from the error number and the statement, then shows it. A
 * critical error gets an OK box and then EndProcess. Any other error asks Yes or No.
 */
#include "frame/error_dialog.h"

#include "frame/exit_program.h"
#include "frame/run_state.h"
#include "frame/runtime_errors.h"
#include "platform/platform.h"

namespace terrivox {

ErrorDialogText FormatErrorDialog(std::uint32_t error, std::uint32_t statement) {
  ErrorDialogText dialog;
  dialog.critical = IsCriticalDialogNumber(error);
  dialog.caption = (dialog.critical ? "Critical Error #" : "Unhandled Error #") + std::to_string(error);
  dialog.text = "Line: " + std::to_string(statement) + " (in main module)\n";
  dialog.text += ErrorMessage(error);
  // Only non-critical dialogs ask the question, matching the Yes/No box below.
  if (!dialog.critical) dialog.text += "\nContinue?";
  return dialog;
}

void RunErrorDialog(std::uint32_t statement) {
  const ErrorDialogText dialog = FormatErrorDialog(PendingErrorNumber(), statement);
  if (dialog.critical) {
    ThePlatform().ShowMessageBox(dialog.caption, dialog.text, DialogButtons::Ok);
    EndProcess(0);
  }
  // Yes clears the pending error and returns to the statement check. No requests the end and parks
  // the program thread.
  if (ThePlatform().ShowMessageBox(dialog.caption, dialog.text, DialogButtons::YesNo) == DialogAnswer::Yes) {
    ClearPendingError();
    return;
  }
  RequestEnd();
  ParkProgramThread();
}

}  // namespace terrivox

#pragma once
// The dialog of a pending runtime error, shown by StatementCheck.

#include <cstdint>
#include <string>

namespace terrivox {

// The caption and text of the dialog for error `error` in `statement`.
struct ErrorDialogText {
  std::string caption;
  std::string text;
  bool critical = false;
};
ErrorDialogText FormatErrorDialog(std::uint32_t error, std::uint32_t statement);

// Shows the dialog for the pending error. Yes clears the error and returns;
// No ends the program (never returns); a critical number ends the process.
void RunErrorDialog(std::uint32_t statement);

}  // namespace terrivox

/*
 * Prints one value formatted by a picture, with a line break when formatting succeeds.
 */
#include "screen/print_using.h"

#include <string>

#include "frame/runtime_errors.h"
#include "numbers/format_using.h"
#include "screen/text_output.h"

namespace terrivox {

void PrintUsing(std::string_view picture, float value) {
  std::string output;
  FormatUsing(picture, value, 0, output);
  if (!ErrorPending()) {
    PrintText(output, true);
    return;
  }
  // The error is cleared so that printing sees none pending. It is stored back afterwards.
  const std::uint32_t held = PendingErrorNumber();
  ClearPendingError();
  PrintText(output, false);
  PendingError.store(held, std::memory_order_relaxed);
}

}  // namespace terrivox

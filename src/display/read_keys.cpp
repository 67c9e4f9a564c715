#include "display/read_keys.h"

#include "display/key_queue.h"
#include "frame/run_state.h"
#include "frame/runtime_errors.h"
#include "frame/statement_check.h"

namespace terrivox {

std::string ReadKeys(std::int32_t count, std::int32_t fileNumber, std::uint32_t given) {
  (void)fileNumber;
  if (ErrorPending()) return {};
  if (count < 0 || (given & 1) != 0) {
    RaiseError(kBadFileNameOrNumber);
    return {};
  }
  if (count == 0) return {};
  std::string result;
  while (true) {
    const std::string keystroke = ReadKey();
    if (!keystroke.empty()) result.push_back(keystroke[0]);
    // During a shutdown the keys read so far are all there is.
    if (StopProgramSet()) return result;
    if (result.size() >= static_cast<std::size_t>(count)) return result;
    StatementCheck(0);
    AwaitKeystroke(10);
  }
}

}  // namespace terrivox

#include "display/read_keys.h"

#include "display/key_queue.h"
#include "display/key_tap.h"
#include "frame/run_state.h"
#include "frame/runtime_errors.h"
#include "frame/statement_check.h"
#include "platform/platform.h"
#include "platform/thread_unwind.h"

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
    Keystroke keystroke;
    if (ReadKeystroke(&keystroke)) {
      TellKeyRead(keystroke);
      // The first character alone: an extended key gives its character 0.
      result.push_back(static_cast<char>(keystroke.character));
    }
    // During a shutdown the keys read so far are all there is.
    if (StopProgramSet()) return result;
    if (result.size() >= static_cast<std::size_t>(count)) return result;
    try {
      StatementCheck(0);
      // A pause in the check waits for a key press on the same wake as the
      // key wait: a keystroke typed into the queue during the pause (by a
      // replay, the computer or the other machine) spent its wake there.
      // Look again rather than sleep past it.
      if (KeystrokeQueued()) continue;
      AwaitKeystroke(10);
    } catch (ThreadUnwind& unwind) {
      // Only the headless machine gives a wait up this way.
      unwind.keysRead = std::move(result);
      throw;
    }
  }
}

}  // namespace terrivox

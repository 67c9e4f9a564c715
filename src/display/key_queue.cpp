#include "display/key_queue.h"

#include "display/low_memory.h"
#include "frame/runtime_errors.h"
#include "platform/platform.h"

namespace terrivox {

void EmptyKeyQueue() {
  LowMemory[kKeyQueueHead].store(kKeyQueueStart, std::memory_order_release);
  LowMemory[kKeyQueueTail].store(kKeyQueueStart, std::memory_order_release);
}

std::string ReadKey() {
  if (ErrorPending()) return {};
  YieldProcessor();
  const std::uint8_t head = LowMemory[kKeyQueueHead].load(std::memory_order_relaxed);
  const std::uint8_t tail = LowMemory[kKeyQueueTail].load(std::memory_order_acquire);
  if (head == tail) return {};
  const char character = static_cast<char>(LowMemoryByte(1024u + head));
  const char scan = static_cast<char>(LowMemoryByte(1025u + head));
  std::string keystroke = (character != 0 || scan == 0) ? std::string(1, character) : std::string{'\0', scan};
  const std::uint8_t next = head == kKeyQueueEnd ? kKeyQueueStart : static_cast<std::uint8_t>(head + 2);
  LowMemory[kKeyQueueHead].store(next, std::memory_order_release);
  return keystroke;
}

}  // namespace terrivox

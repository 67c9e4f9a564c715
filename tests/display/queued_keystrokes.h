/*
 * Walks the queue from head to tail, reading each entry as a character byte and a scan byte at
 * kKeyQueueBase plus the offset, and prints a Keystroke as decimal character and hex scan code for
 * failure messages.
 */
#pragma once
// Test helper: the keystrokes waiting in the KeyQueue, read from LowMemory
// without consuming them.

#include <cstdint>
#include <ostream>
#include <vector>

#include "display/key_queue.h"
#include "display/key_translation.h"
#include "frame/low_memory.h"

namespace terrivox {

inline std::vector<Keystroke> QueuedKeystrokes() {
  std::vector<Keystroke> keys;
  std::uint8_t head = LowMemoryByte(kKeyQueueHead);
  const std::uint8_t tail = LowMemoryByte(kKeyQueueTail);
  // The cap of 200 stops the walk should head never reach tail.
  while (head != tail && keys.size() < 200) {
    keys.push_back({LowMemoryByte(kKeyQueueBase + head), LowMemoryByte(kKeyQueueBase + head + 1)});
    head = head == kKeyQueueEnd ? kKeyQueueStart : static_cast<std::uint8_t>(head + 2);
  }
  return keys;
}

inline std::ostream& operator<<(std::ostream& out, const Keystroke& key) {
  return out << "(" << int(key.character) << ", 0x" << std::hex << int(key.scan) << std::dec << ")";
}

}  // namespace terrivox

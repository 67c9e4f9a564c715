#include "display/key_queue.h"

#include <mutex>

#include "frame/low_memory.h"
#include "frame/runtime_errors.h"
#include "platform/platform.h"

namespace terrivox {

namespace {

// The position after a head or tail value: +2 as a byte, 60 back to 30.
std::uint8_t Advance(std::uint8_t position) {
  return position == kKeyQueueEnd ? kKeyQueueStart : static_cast<std::uint8_t>(position + 2);
}

// Producers take turns: each reads the tail, fills the slot and publishes
// the next tail as one step. The consumer never takes it.
std::mutex producerTurn;

}  // namespace

void EmptyKeyQueue() {
  LowMemory[kKeyQueueHead].store(kKeyQueueStart, std::memory_order_release);
  LowMemory[kKeyQueueTail].store(kKeyQueueStart, std::memory_order_release);
}

bool AppendKeystroke(Keystroke keystroke) {
  const std::lock_guard<std::mutex> turn(producerTurn);
  const std::uint8_t tail = LowMemory[kKeyQueueTail].load(std::memory_order_relaxed);
  // Acquire: the consumer has finished reading a slot before it moved the
  // head past it, so the slot may be overwritten.
  const std::uint8_t head = LowMemory[kKeyQueueHead].load(std::memory_order_acquire);
  const std::uint8_t next = Advance(tail);
  if (next == head) return false;  // full
  SetLowMemoryByte(kKeyQueueBase + tail, keystroke.character);
  SetLowMemoryByte(kKeyQueueBase + tail + 1, keystroke.scan);
  // Release: the slot bytes are visible before the new tail.
  LowMemory[kKeyQueueTail].store(next, std::memory_order_release);
  WakeProgramThread();
  return true;
}

bool KeystrokeQueued() {
  return LowMemory[kKeyQueueHead].load(std::memory_order_acquire) !=
         LowMemory[kKeyQueueTail].load(std::memory_order_acquire);
}

bool ReadKeystroke(Keystroke* keystroke) {
  if (ErrorPending()) return false;
  YieldProcessor();
  const std::uint8_t head = LowMemory[kKeyQueueHead].load(std::memory_order_relaxed);
  // Acquire: pairs with the producer's release of the tail.
  const std::uint8_t tail = LowMemory[kKeyQueueTail].load(std::memory_order_acquire);
  if (head == tail) return false;
  keystroke->character = LowMemoryByte(kKeyQueueBase + head);
  keystroke->scan = LowMemoryByte(kKeyQueueBase + head + 1);
  LowMemory[kKeyQueueHead].store(Advance(head), std::memory_order_release);
  return true;
}

std::string KeystrokeText(Keystroke keystroke) {
  const auto character = static_cast<char>(keystroke.character);
  if (character != 0 || keystroke.scan == 0) return std::string(1, character);
  return std::string{'\0', static_cast<char>(keystroke.scan)};
}

std::string ReadKey() {
  Keystroke keystroke;
  return ReadKeystroke(&keystroke) ? KeystrokeText(keystroke) : std::string{};
}

}  // namespace terrivox

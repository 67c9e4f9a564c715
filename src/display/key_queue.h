#pragma once
// The KeyQueue: the 16-slot PC keyboard buffer inside LowMemory.
// Head at 1050, tail at 1052 (offsets relative to 1024, even values 30 to
// 60), slots from 1054. One producer (KeyDown) writes the slots and then
// publishes the tail; one consumer (ReadKey) reads the tail, then the slot.

#include <cstdint>
#include <string>

namespace terrivox {

constexpr std::size_t kKeyQueueHead = 1050;
constexpr std::size_t kKeyQueueTail = 1052;
constexpr std::uint8_t kKeyQueueStart = 30;
constexpr std::uint8_t kKeyQueueEnd = 60;

// Sets head and tail to 30.
void EmptyKeyQueue();

// The next keystroke: empty, one character, or the character 0 and the scan
// code of an extended key. Yields the processor once.
std::string ReadKey();

}  // namespace terrivox

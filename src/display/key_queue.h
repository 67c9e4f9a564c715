#pragma once
// The KeyQueue: the 16-slot PC keyboard buffer inside LowMemory.
// Head at 1050, tail at 1052 (offsets relative to 1024, even values 30 to
// 60), slots from 1054. Producers (KeyDown, and the typed keys of another
// player) take turns under a small lock among themselves to write a slot
// and then publish the tail; the one consumer (ReadKey, and the program's
// own pokes of the head) reads the tail, then the slot, and takes no lock.
//
// Head and tail are plain bytes: a value outside 30 to 60 written by the
// program is not corrected. The queue then works at 1024 + that value and
// advances by 2 with byte wrap-around, returning to 30 only from exactly 60.

#include <cstddef>
#include <cstdint>
#include <string>

#include "display/key_translation.h"

namespace terrivox {

constexpr std::size_t kKeyQueueBase = 1024;
constexpr std::size_t kKeyQueueHead = 1050;
constexpr std::size_t kKeyQueueTail = 1052;
constexpr std::uint8_t kKeyQueueStart = 30;
constexpr std::uint8_t kKeyQueueEnd = 60;

// Sets head and tail to 30.
void EmptyKeyQueue();

// Stores the keystroke at the tail and publishes the new tail; drops it
// when the queue is full (15 keystrokes) and answers false. Producer side,
// any thread.
bool AppendKeystroke(Keystroke keystroke);

// The next keystroke: empty, one character, or the character 0 and the scan
// code of an extended key. Yields the processor once. Consumer side.
std::string ReadKey();

// The same read with both bytes of the keystroke as the queue holds them;
// false (nothing read) when the queue is empty or an error is pending.
bool ReadKeystroke(Keystroke* keystroke);

// Whether a keystroke waits in the queue. Any thread.
bool KeystrokeQueued();

// A keystroke as ReadKey gives it.
std::string KeystrokeText(Keystroke keystroke);

}  // namespace terrivox

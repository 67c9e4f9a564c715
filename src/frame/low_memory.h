#pragma once
// LowMemory: the emulated first megabyte of a PC, addressed by segment × 16
// plus offset. It holds the keyboard buffer, the keyboard flag bytes, the
// timer tick count and the start-up text screen. Every byte is a relaxed
// atomic, since the window, presentation and program threads all touch it.
//
// The program reaches it through a current segment (SetSegment) and 16-bit
// offsets (PeekByte, PokeByte); the runtime's own bytes are addressed
// directly by their offset in the area.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "frame/machine_record.h"

namespace terrivox {

// Covers every address a 16-bit segment and a 16-bit offset can form
// (65535 × 16 + 65535 = 1,114,095).
constexpr std::size_t kLowMemorySize = 1'114'099;
constexpr std::size_t kTextScreenOffset = 753'664;  // 0xB8000
constexpr std::size_t kTextPageStride = 4'096;
constexpr std::int32_t kDefaultSegmentBase = 1280;  // segment 0x50

// Bytes that the runtime derives from a clock when the program reads them,
// instead of writing them over and over: the reader answers for the area's
// offsets first to first + count - 1 (the timer tick count).
using DerivedLowMemoryByte = std::uint8_t (*)(std::size_t offset);

// The module's record: the area and the current segment's base (program
// thread only in the game; atomic so that the console and the tests may set
// it from any thread), and the derived bytes (set at start-up, before the
// other threads start).
struct LowMemoryState {
  std::atomic<std::uint8_t> bytes[kLowMemorySize] = {};
  std::atomic<std::int32_t> segmentBase{kDefaultSegmentBase};
  DerivedLowMemoryByte derivedReader = nullptr;
  std::size_t derivedFirst = 0;
  std::size_t derivedCount = 0;
};
extern MachineRecord<LowMemoryState> LowMemoryRecord;

inline constexpr std::atomic<std::uint8_t> (&LowMemory)[kLowMemorySize] = LowMemoryRecord->bytes;

// Zeroes the whole area and selects the default segment.
void ClearLowMemory();

inline std::uint8_t LowMemoryByte(std::size_t offset) { return LowMemory[offset].load(std::memory_order_relaxed); }
inline void SetLowMemoryByte(std::size_t offset, std::uint8_t value) {
  LowMemory[offset].store(value, std::memory_order_relaxed);
}

// From now on PeekByte answers the offsets first to first + count - 1 with
// the reader's bytes; what is stored there is not read (a poke into them
// is lost, as it was to the next refresh of a byte written over and over).
// Start-up, before the other threads start.
void DeriveLowMemoryBytes(std::size_t first, std::size_t count, DerivedLowMemoryByte reader);

// given 0: the default segment (base 1280); otherwise the segment, which
// must lie in -65536 … 65535 (error 6) and wraps to 16 bits.
void SetSegment(std::int32_t segment, std::uint32_t given);
// The current segment's base, an offset into LowMemory.
std::int32_t SegmentBase();

// The byte at the current segment's base + (offset AND 0xFFFF), or the
// derived byte there; the offset must lie in -65536 … 65535 (error 6,
// result 0). Reads even while an error is pending.
std::uint8_t PeekByte(std::int32_t offset);
// Stores the low 8 bits of value at the same place; error 6 as PeekByte.
void PokeByte(std::int32_t offset, std::int32_t value);

}  // namespace terrivox

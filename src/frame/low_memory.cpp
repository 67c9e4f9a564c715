/*
 * Maps the program's segment-and-offset addresses onto the emulated low-memory area. SetSegment
 * sets a base, PeekByte and PokeByte add a 16-bit offset to it, and PeekByte hands a registered
 * derived range to its reader instead of the stored bytes.
 */
#include "frame/low_memory.h"

#include "frame/runtime_errors.h"

namespace terrivox {

MachineRecord<LowMemoryState> LowMemoryRecord;

namespace {

// The current base, a byte offset into the area rather than a segment number.
constexpr std::atomic<std::int32_t>& segmentBase = LowMemoryRecord->segmentBase;

constexpr std::int32_t kLowestWord = -65536;
constexpr std::int32_t kHighestWord = 65535;

bool InWordRange(std::int32_t value) { return value >= kLowestWord && value <= kHighestWord; }

std::size_t Address(std::int32_t offset) {
  // Offsets of -65536 to 65535 fold to 0 to 65535, so -1 becomes 65535; with the largest base,
  // 1048560, the sum stays below kLowMemorySize.
  return static_cast<std::size_t>(segmentBase.load(std::memory_order_relaxed)) +
         (static_cast<std::uint32_t>(offset) & 0xFFFFu);
}

}  // namespace

void ClearLowMemory() {
  for (std::atomic<std::uint8_t>& cell : LowMemory) cell.store(0, std::memory_order_relaxed);
  segmentBase.store(kDefaultSegmentBase, std::memory_order_relaxed);
}

void DeriveLowMemoryBytes(std::size_t first, std::size_t count, DerivedLowMemoryByte reader) {
  LowMemoryRecord->derivedReader = reader;
  LowMemoryRecord->derivedFirst = first;
  LowMemoryRecord->derivedCount = count;
}

void SetSegment(std::int32_t segment, std::uint32_t given) {
  if (ErrorPending()) return;
  if (given == 0) {
    segmentBase.store(kDefaultSegmentBase, std::memory_order_relaxed);
    return;
  }
  if (!InWordRange(segment)) {
    RaiseError(kOverflow);
    return;
  }
  // Segment 0xB800 gives base 47104 × 16 = 753664, the text screen; segment -1 wraps to 65535 and
  // gives base 1048560.
  segmentBase.store(static_cast<std::int32_t>((static_cast<std::uint32_t>(segment) & 0xFFFFu) * 16u),
                    std::memory_order_relaxed);
}

std::int32_t SegmentBase() { return segmentBase.load(std::memory_order_relaxed); }

std::uint8_t PeekByte(std::int32_t offset) {
  if (!InWordRange(offset)) {
    RaiseError(kOverflow);
    return 0;
  }
  const std::size_t address = Address(offset);
  const LowMemoryState& state = *LowMemoryRecord;
  // Unsigned subtraction wraps an address below derivedFirst to a huge value, so one comparison
  // checks both ends of the range.
  if (state.derivedReader != nullptr && address - state.derivedFirst < state.derivedCount) {
    return state.derivedReader(address);
  }
  return LowMemoryByte(address);
}

void PokeByte(std::int32_t offset, std::int32_t value) {
  if (ErrorPending()) return;
  if (!InWordRange(offset)) {
    RaiseError(kOverflow);
    return;
  }
  SetLowMemoryByte(Address(offset), static_cast<std::uint8_t>(value & 0xFF));
}

}  // namespace terrivox

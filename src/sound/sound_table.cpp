/*
 * Keeps a fixed table of sound entries numbered 1..256 and manages their life. ReserveSoundObject
 * clears a free entry, and PublishSoundObject makes it visible by storing its kind with release
 * after the fields are filled in. SweepClosedSounds frees the number again once the feeder has
 * destroyed the entry's playback objects.
 */
#include "sound/sound_table.h"

#include "frame/machine_record.h"

namespace terrivox {

namespace {

// Numbers 1..kMaxSoundObjects; index 0 is never used. Entries live in static
// storage for the whole run, so the feeder never sees one vanish under it.
// A reset frees every queue's blocks.
struct SoundTableState {
  SoundTableState() = default;
  SoundTableState(const SoundTableState&) = delete;
  SoundTableState& operator=(const SoundTableState&) = delete;
  // When the table state is destroyed, frees the blocks of every entry still in use.
  ~SoundTableState() {
    for (SoundHandle handle = 1; handle <= kMaxSoundObjects; ++handle) {
      if (table[handle].kind.load(std::memory_order_acquire) != 0) ReleaseQueueMemory(table[handle]);
    }
  }

  SoundQueue table[kMaxSoundObjects + 1];
  // Only ever raised, so SweepClosedSounds can stop scanning there.
  std::atomic<SoundHandle> highestHandle{0};
};
MachineRecord<SoundTableState> tableRecord;
constexpr SoundQueue (&table)[kMaxSoundObjects + 1] = tableRecord->table;
constexpr std::atomic<SoundHandle>& highestHandle = tableRecord->highestHandle;

void ClearEntry(SoundQueue& entry) {
  entry.closing.store(0, std::memory_order_relaxed);
  entry.closeState.store(kQueueOpen, std::memory_order_relaxed);
  entry.fillBlock = nullptr;
  entry.fillPosition.store(0, std::memory_order_relaxed);
  entry.ring.reset();
  entry.ringCapacity = kRingCapacity;
  entry.readIndex.store(0, std::memory_order_relaxed);
  // Read index 0 with write index 1 is the never-pushed ring PushFillBlock expects; its first
  // block lands in slot 1.
  entry.writeIndex.store(1, std::memory_order_relaxed);
  entry.source = 0;
  for (int k = 0; k < kPlaybackBuffers; ++k) {
    entry.buffers[k] = 0;
    entry.bufferStates[k].store(kBufferUnused, std::memory_order_relaxed);
    entry.bufferSlots[k] = 0;
    entry.bufferBlocks[k] = nullptr;
  }
  entry.closeTime.store(0, std::memory_order_relaxed);
}

}  // namespace

std::uint32_t RingBlockCount(const SoundQueue& queue) {
  const std::uint32_t read = queue.readIndex.load(std::memory_order_acquire);
  if (read == 0) return 0;
  const std::uint32_t write = queue.writeIndex.load(std::memory_order_acquire);
  // Example: read 65535 and write 2 give (2 + 65536 - 65535) % 65536 = 3, the slots 65535, 65536
  // and 1.
  return (write + kRingCapacity - read) % kRingCapacity;
}

SoundHandle ReserveSoundObject() {
  for (SoundHandle handle = 1; handle <= kMaxSoundObjects; ++handle) {
    SoundQueue& entry = table[handle];
    // The number stays free, with kind 0, until PublishSoundObject stores its kind.
    if (entry.kind.load(std::memory_order_acquire) != 0) continue;
    ClearEntry(entry);
    return handle;
  }
  return 0;
}

void PublishSoundObject(SoundHandle handle, std::uint8_t kind) {
  table[handle].kind.store(kind, std::memory_order_release);
  if (handle > highestHandle.load(std::memory_order_relaxed)) {
    highestHandle.store(handle, std::memory_order_release);
  }
}

SoundQueue* SoundObject(SoundHandle handle) {
  if (handle < 1 || handle > kMaxSoundObjects) return nullptr;
  return &table[handle];
}

SoundQueue* FindSoundQueue(SoundHandle handle) {
  SoundQueue* entry = SoundObject(handle);
  if (entry == nullptr) return nullptr;
  if (entry->kind.load(std::memory_order_acquire) != kSampleQueueKind) return nullptr;
  // A queue asked to close is no longer found, so AddSampleFrame gets null and raises error 5.
  if (entry->closing.load(std::memory_order_relaxed) != 0) return nullptr;
  return entry;
}

SoundHandle HighestSoundHandle() { return highestHandle.load(std::memory_order_acquire); }

void SweepClosedSounds() {
  const SoundHandle highest = HighestSoundHandle();
  for (SoundHandle handle = 1; handle <= highest; ++handle) {
    SoundQueue& entry = table[handle];
    if (entry.kind.load(std::memory_order_acquire) == 0) continue;
    if (entry.closeState.load(std::memory_order_acquire) != kPlaybackDestroyed) continue;
    // The feeder has released the memory and no longer looks at the entry.
    entry.kind.store(0, std::memory_order_release);
  }
}

void ReleaseQueueMemory(SoundQueue& queue) {
  if (queue.ring) {
    const std::uint32_t read = queue.readIndex.load(std::memory_order_acquire);
    if (read != 0) {
      const std::uint32_t write = queue.writeIndex.load(std::memory_order_acquire);
      // Frees only the occupied slots, from read up to but not including write. A read index of 0
      // means nothing was ever pushed.
      for (std::uint32_t slot = read; slot != write; slot = NextRingSlot(slot)) {
        delete queue.ring[slot];
        queue.ring[slot] = nullptr;
      }
    }
    queue.ring.reset();
  }
  for (SampleBlock*& block : queue.bufferBlocks) {
    delete block;
    block = nullptr;
  }
  delete queue.fillBlock;
  queue.fillBlock = nullptr;
}

void ResetSoundTable() { tableRecord.Reset(); }

}  // namespace terrivox

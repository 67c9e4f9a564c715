/*
 * Plays the byte string step by step on one headless machine. Play reads a kind byte, and Step
 * turns it and the bytes after it into key events, lock or focus changes, or program reads; Check
 * then tests the queue, HeldKeys, the last read and the pending error after each step. Finish
 * releases everything that was pressed and requires an empty HeldKeys and clear flag bytes. Input
 * hands out bytes and never fails, so every byte string is a valid sequence. The Sequence records
 * each press it makes, because Finish must undo exactly those.
 */
#include "keyboard_sequence.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "display/held_keys.h"
#include "display/key_codes.h"
#include "display/key_down_up.h"
#include "display/key_queue.h"
#include "display/keyboard_flags.h"
#include "display/lock_keys.h"
#include "display/presentation.h"
#include "display/read_keys.h"
#include "frame/low_memory.h"
#include "frame/run_state.h"
#include "frame/runtime_errors.h"
#include "headless/headless_machine.h"
#include "host/keyboard_callbacks.h"
#include "platform/thread_unwind.h"

namespace terrivox::fuzz {

namespace {

// The keys and codes with a meaning of their own.
// clang-format off
constexpr KeyCode kWellKnownCodes[] = {
    kKeyPause,     kKeyBreak,      kKeyNumLock,   kKeyCapsLock,  kKeyScrollLock, kKeyRightShift,
    kKeyLeftShift, kKeyRightCtrl,  kKeyLeftCtrl,  kKeyRightAlt,  kKeyLeftAlt,    kKeyInsert,
    kKeyF4,        13,             0,             kScrollLockOn, kInsertModeOn,  kCharacterZero,
    kKeyDelete,    kKeyUp,         '6',           'a',           8,              9,
};
// clang-format on

constexpr PlatformKey kPlatformKeys[] = {
    PlatformKey::NumLock,   PlatformKey::CapsLock,   PlatformKey::ScrollLock,
    PlatformKey::LeftShift, PlatformKey::RightShift, PlatformKey::LeftCtrl,
    PlatformKey::RightCtrl, PlatformKey::LeftAlt,    PlatformKey::RightAlt,
};

// Reads the input from the front; past its end every read gives 0.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return position_ >= size_; }
  // Past the end it returns 0 without moving, so a step cut short reads as if the missing bytes
  // were zeros.
  std::uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }
  std::uint32_t Word() {
    std::uint32_t value = 0;
    // Little-endian: the bytes 01 02 03 04 give 0x04030201.
    for (int index = 0; index < 4; ++index) value |= static_cast<std::uint32_t>(Byte()) << (8 * index);
    return value;
  }
  std::size_t position() const { return position_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

// The kind byte's low two bits choose the source; case 2 moves the byte into the high byte, so
// 0x48 becomes 0x4800.
KeyCode PickCode(Input& input) {
  const std::uint8_t kind = input.Byte();
  switch (kind % 4) {
    case 0: return kWellKnownCodes[input.Byte() % std::size(kWellKnownCodes)];
    case 1: return input.Byte();                             // a character
    case 2: return static_cast<KeyCode>(input.Byte()) << 8;  // an extended key
    default: return input.Word();                            // anything
  }
}

// Bit 0 of Suspended marks the program as paused; ReadOneKeystroke's guard and ResumeIfPaused
// consult it.
bool Paused() { return (Suspended.load() & 1) != 0; }

std::size_t QueuedCount() {
  const int head = LowMemoryByte(kKeyQueueHead);
  const int tail = LowMemoryByte(kKeyQueueTail);
  // Head and tail are byte offsets compared mod 32, with two bytes per keystroke: head 30 and tail
  // 4 give (4 - 30) % 32 = -26, plus 32 is 6, so 3 keystrokes.
  return static_cast<std::size_t>(((tail - head) % 32 + 32) % 32 / 2);
}

// A valid head or tail lies within the queue's bounds and on an even offset, which is the start of
// a two-byte slot.
bool SlotOffset(int value) { return value >= kKeyQueueStart && value <= kKeyQueueEnd && value % 2 == 0; }

// The callback given to InspectHeldKeys captures nothing, so it copies the keys here; HeldKeysNow
// returns a copy of this vector.
std::vector<KeyCode> heldCopy;

std::vector<KeyCode> HeldKeysNow() {
  InspectHeldKeys([](std::span<const KeyCode> keys) { heldCopy.assign(keys.begin(), keys.end()); });
  return heldCopy;
}

class Sequence {
 public:
  // The platform's key states stand for the keyboard outside the window.
  explicit Sequence(HeadlessPlatform& platform) : platform_(platform) {}

  // Stops at the first broken check and names the byte offset where the offending step's kind byte
  // stood; otherwise Finish decides the result.
  std::string Play(Input& input) {
    SetSegment(0, 1);  // the checks read the low memory
    while (!input.empty()) {
      const std::size_t at = input.position();
      const std::uint8_t kind = input.Byte();
      Step(kind, input);
      const std::string broken = Check();
      if (!broken.empty()) return broken + " (after the step at byte " + std::to_string(at) + ")";
    }
    return Finish();
  }

 private:
  void SetPlatformKey(PlatformKey key, PlatformKeyState state) { platform_.SetKeyState(key, state); }

  void Step(std::uint8_t kind, Input& input) {
    // The kind byte mod 12 picks the event; each press is recorded so that Finish can release it
    // even when the sequence never did.
    switch (kind % 12) {
      case 0: {
        const KeyCode code = PickCode(input);
        KeyDown(code);
        pressedCodes_.push_back(code);
        break;
      }
      case 1: KeyUp(PickCode(input)); break;
      case 2: {
        const unsigned char character = input.Byte();
        // Only the low three bits of the modifier byte count, the same mask that the release in
        // case 3 uses.
        const int modifiers = input.Byte() & 7;
        CharacterKeyDown(character, modifiers);
        pressedCharacters_.emplace_back(character, modifiers);
        break;
      }
      case 3: CharacterKeyUp(input.Byte(), input.Byte() & 7); break;
      case 4: {
        const int key = input.Byte();
        SpecialKeyDown(key);
        pressedSpecials_.push_back(key);
        break;
      }
      case 5: SpecialKeyUp(input.Byte()); break;
      case 6: lastRead_ = ReadKey(); break;
      case 7:
        // ReadKeys waits while nothing is queued or the program is paused:
        // on this one thread nobody could end the wait.
        if (QueuedCount() > 0 && !Paused()) ReadOneKeystroke();
        break;
      case 8: PokeByte(1050, PeekByte(1052)); break;  // the game's way to empty the queue
      case 9: {
        const std::uint8_t locks = input.Byte();
        // Bits 0, 1 and 2 of the byte set Num, Caps and Scroll Lock as toggled on the platform;
        // SyncLockKeys then carries those states into the machine.
        SetPlatformKey(PlatformKey::NumLock, {.toggled = (locks & 1) != 0});
        SetPlatformKey(PlatformKey::CapsLock, {.toggled = (locks & 2) != 0});
        SetPlatformKey(PlatformKey::ScrollLock, {.toggled = (locks & 4) != 0});
        SyncLockKeys();
        break;
      }
      case 10: KeyboardFocusLost(); break;
      default: {
        const std::uint8_t down = input.Byte();
        // Bits 0 to 5 mark the six modifiers from LeftShift onward as down before the focus
        // returns: bit 0 is LeftShift and bit 5 is RightAlt.
        for (int index = 0; index < 6; ++index) {
          SetPlatformKey(kPlatformKeys[3 + index], {.down = (down & (1 << index)) != 0});
        }
        KeyboardFocusRegained();
        break;
      }
    }
  }

  // readFailed_ stays set once raised, so the following Check reports it.
  void ReadOneKeystroke() {
    try {
      lastRead_ = ReadKeys(1, 0, 0);
      if (lastRead_.size() != 1) readFailed_ = true;
    } catch (const ThreadUnwind&) {
      readFailed_ = true;  // it waited with a keystroke queued
    }
  }

  std::string Check() {
    const int head = LowMemoryByte(kKeyQueueHead);
    const int tail = LowMemoryByte(kKeyQueueTail);
    if (!SlotOffset(head) || !SlotOffset(tail)) {
      return "head " + std::to_string(head) + " or tail " + std::to_string(tail) + " is no slot offset";
    }
    if (QueuedCount() > 15) return std::to_string(QueuedCount()) + " keystrokes queued";
    std::vector<KeyCode> held = HeldKeysNow();
    // Sorting puts equal codes next to each other, so adjacent_find spots any duplicate.
    std::sort(held.begin(), held.end());
    if (std::adjacent_find(held.begin(), held.end()) != held.end()) return "a code twice in HeldKeys";
    if (lastRead_.size() > 2) return "ReadKey gave " + std::to_string(lastRead_.size()) + " characters";
    if (readFailed_) return "ReadKeys(1) did not give one character at once with a keystroke queued";
    if (PendingErrorNumber() != 0) return "error " + std::to_string(PendingErrorNumber()) + " pending";
    return "";
  }

  // Finish calls it first, so the releases that follow act on a program that is not paused.
  void ResumeIfPaused() {
    if (!Paused()) return;
    KeyDown('a');  // only resumes
    KeyUp('a');
  }

  std::string Finish() {
    ResumeIfPaused();
    for (const KeyCode code : pressedCodes_) KeyUp(code);
    for (const auto& [character, modifiers] : pressedCharacters_) CharacterKeyUp(character, modifiers);
    for (const int key : pressedSpecials_) SpecialKeyUp(key);
    // Every recorded press gets its release, duplicates included; the platform keys then return to
    // their default state, with nothing down or toggled, before the locks sync and the focus
    // returns.
    for (const PlatformKey key : kPlatformKeys) SetPlatformKey(key, {});
    SyncLockKeys();
    KeyboardFocusRegained();
    // Insert mode is a state, not a key: one press of Insert switches it off.
    if (HeldKeysContain(kInsertModeOn)) {
      KeyDown(kKeyInsert);
      KeyUp(kKeyInsert);
    }
    const std::vector<KeyCode> held = HeldKeysNow();
    if (!held.empty()) {
      std::string codes;
      // Two appends: GCC 12 at -O3 reports a false overflow
      // (-Wstringop-overflow) inside std::string for " " + std::to_string(code).
      for (const KeyCode code : held) {
        codes += ' ';
        codes += std::to_string(code);
      }
      return "held after every key was released:" + codes;
    }
    // Both flag bytes must be zero, and the status byte must be exactly 0x10, once everything is
    // released.
    if (LowMemoryByte(kKeyboardFlags1) != 0 || LowMemoryByte(kKeyboardFlags2) != 0 ||
        LowMemoryByte(kKeyboardStatus) != 0x10) {
      return "flag bytes not clear after every key was released";
    }
    // The final Check also catches a pending error raised by the releases themselves.
    return Check();
  }

  HeadlessPlatform& platform_;
  // Every press made through Step, in order, kept for Finish to release.
  std::vector<KeyCode> pressedCodes_;
  std::vector<std::pair<unsigned char, int>> pressedCharacters_;
  std::vector<int> pressedSpecials_;
  // The characters that the latest ReadKey or ReadKeys gave; Check allows at most two.
  std::string lastRead_;
  bool readFailed_ = false;
};

}  // namespace

std::string PlayKeyboardSequence(const std::uint8_t* data, std::size_t size) {
  // A fresh machine, with no key down and every lock off; this thread is its
  // program thread: a key wait unwinds instead of blocking.
  HeadlessMachine machine;
  machine.AdoptCallingThread();
  Input input(data, size);
  Sequence sequence(machine.platform());
  // The Sequence borrows the machine's platform, so the machine must outlive the play, which this
  // function's scope ensures.
  return sequence.Play(input);
}

}  // namespace terrivox::fuzz

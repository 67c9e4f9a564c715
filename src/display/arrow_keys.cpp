#include "display/arrow_keys.h"

#include <array>
#include <atomic>
#include <cstddef>

#include "display/key_down_up.h"
#include "display/key_release.h"

namespace terrivox {

namespace {

std::atomic<bool> arrowKeysOn{false};
// The arrows held, and for each of the eight keys the digit its press gave
// (0: not pressed as a digit). Changed on the window thread only; atomics so
// that a reset from another thread is clean.
std::atomic<unsigned> heldArrows{0};
constexpr std::size_t kTakenKeys = 8;
std::array<std::atomic<char>, kTakenKeys> pressedDigit{};

// The arrow bit of a key; 0 for the others.
unsigned ArrowBitOf(SpecialKey key) {
  switch (key) {
    case SpecialKey::Left: return kArrowLeft;
    case SpecialKey::Right: return kArrowRight;
    case SpecialKey::Up: return kArrowUp;
    case SpecialKey::Down: return kArrowDown;
    default: return 0;
  }
}

// The slot of a taken key in pressedDigit; kTakenKeys for the others.
std::size_t SlotOf(SpecialKey key) {
  switch (key) {
    case SpecialKey::Left: return 0;
    case SpecialKey::Right: return 1;
    case SpecialKey::Up: return 2;
    case SpecialKey::Down: return 3;
    case SpecialKey::Home: return 4;
    case SpecialKey::PageUp: return 5;
    case SpecialKey::End: return 6;
    case SpecialKey::PageDown: return 7;
    default: return kTakenKeys;
  }
}

// -1, 0 or 1 along one axis from the arrows held of it: none or both is 0.
int AxisOf(unsigned held, unsigned negative, unsigned positive) {
  const bool minus = (held & negative) != 0;
  const bool plus = (held & positive) != 0;
  return minus == plus ? 0 : (plus ? 1 : -1);
}

// The keypad digit of a direction: x to the right, y upwards.
char DigitOf(int x, int y) {
  // Rows from the bottom (y = -1) up, columns from the left.
  static constexpr char kDigits[3][3] = {{'1', '2', '3'}, {'4', '5', '6'}, {'7', '8', '9'}};
  return kDigits[y + 1][x + 1];
}

}  // namespace

void SetArrowKeysAsDigits(bool on) { arrowKeysOn.store(on, std::memory_order_release); }
bool ArrowKeysAsDigits() { return arrowKeysOn.load(std::memory_order_acquire); }

std::optional<char> ArrowKeyDigit(SpecialKey key, unsigned held) {
  switch (key) {
    case SpecialKey::Home: return '7';
    case SpecialKey::PageUp: return '9';
    case SpecialKey::End: return '1';
    case SpecialKey::PageDown: return '3';
    default: break;
  }
  const unsigned bit = ArrowBitOf(key);
  if (bit == 0) return std::nullopt;
  int x = AxisOf(held, kArrowLeft, kArrowRight);
  int y = AxisOf(held, kArrowDown, kArrowUp);
  if (bit == kArrowLeft || bit == kArrowRight) {
    x = bit == kArrowRight ? 1 : -1;
  } else {
    y = bit == kArrowUp ? 1 : -1;
  }
  return DigitOf(x, y);
}

bool ArrowKeyDownAsDigit(SpecialKey key) {
  if (!ArrowKeysAsDigits()) return false;
  const std::size_t slot = SlotOf(key);
  if (slot == kTakenKeys) return false;
  const unsigned held = heldArrows.fetch_or(ArrowBitOf(key), std::memory_order_acq_rel) | ArrowBitOf(key);
  const char digit = *ArrowKeyDigit(key, held);
  // An automatic repeat may change the digit (another arrow went down or up
  // meanwhile): the old one is released first.
  const char before = pressedDigit[slot].exchange(digit, std::memory_order_acq_rel);
  if (before != 0 && before != digit) ReleaseKeyAndCounterparts(static_cast<KeyCode>(before));
  KeyDown(static_cast<KeyCode>(digit));
  return true;
}

bool ArrowKeyUpAsDigit(SpecialKey key) {
  const std::size_t slot = SlotOf(key);
  if (slot == kTakenKeys) return false;
  heldArrows.fetch_and(~ArrowBitOf(key), std::memory_order_acq_rel);
  const char digit = pressedDigit[slot].exchange(0, std::memory_order_acq_rel);
  if (digit == 0) return false;
  ReleaseKeyAndCounterparts(static_cast<KeyCode>(digit));
  return true;
}

void ForgetHeldArrows() {
  heldArrows.store(0, std::memory_order_release);
  for (std::atomic<char>& digit : pressedDigit) digit.store(0, std::memory_order_release);
}

}  // namespace terrivox

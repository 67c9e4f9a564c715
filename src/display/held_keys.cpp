/*
 * Keeps one process-wide list of KeyCodes guarded by a mutex, and every function takes that lock
 * for its whole body. A check and the change that depends on it, as in AddHeldKey and
 * ToggleHeldKey, therefore happen as one step. Find searches the vector linearly and runs only
 * under the lock. Removal moves the last entry into the gap, so the order of entries is not kept.
 */
#include "display/held_keys.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "frame/machine_record.h"

namespace terrivox {

namespace {

struct HeldKeysState {
  std::mutex lock;
  std::vector<KeyCode> keys;
};
MachineRecord<HeldKeysState> heldKeysRecord;
constexpr std::mutex& heldKeysLock = heldKeysRecord->lock;
constexpr std::vector<KeyCode>& heldKeys = heldKeysRecord->keys;

// Callers must already hold heldKeysLock. Answers end() when the code is absent.
std::vector<KeyCode>::iterator Find(KeyCode code) { return std::find(heldKeys.begin(), heldKeys.end(), code); }

}  // namespace

bool HeldKeysContain(KeyCode code) {
  std::lock_guard<std::mutex> guard(heldKeysLock);
  return Find(code) != heldKeys.end();
}

void AddHeldKey(KeyCode code) {
  std::lock_guard<std::mutex> guard(heldKeysLock);
  if (Find(code) == heldKeys.end()) heldKeys.push_back(code);
}

void RemoveHeldKey(KeyCode code) {
  std::lock_guard<std::mutex> guard(heldKeysLock);
  auto found = Find(code);
  if (found == heldKeys.end()) return;
  // The list is unordered: the last entry takes the place of the removed one.
  *found = heldKeys.back();
  heldKeys.pop_back();
}

void ToggleHeldKey(KeyCode code) {
  std::lock_guard<std::mutex> guard(heldKeysLock);
  auto found = Find(code);
  if (found == heldKeys.end()) {
    heldKeys.push_back(code);
  } else {
    *found = heldKeys.back();
    heldKeys.pop_back();
  }
}

void RemoveHeldKeysButStates() {
  std::lock_guard<std::mutex> guard(heldKeysLock);
  // Keeps only the four state codes, so {kKeyLeftShift, 'a', kKeyCapsLock} becomes {kKeyCapsLock}.
  std::erase_if(heldKeys, [](KeyCode code) {
    return code != kKeyNumLock && code != kKeyCapsLock && code != kScrollLockOn && code != kInsertModeOn;
  });
}

std::size_t HeldKeyCount() {
  std::lock_guard<std::mutex> guard(heldKeysLock);
  return heldKeys.size();
}

HeldModifiers ReadHeldModifiers() {
  std::lock_guard<std::mutex> guard(heldKeysLock);
  // All six lookups run under one lock, so a key released between two of them cannot split the
  // answer.
  auto held = [](KeyCode code) { return Find(code) != heldKeys.end(); };
  return HeldModifiers{
      .shift = held(kKeyLeftShift) || held(kKeyRightShift),
      .ctrl = held(kKeyLeftCtrl) || held(kKeyRightCtrl),
      .alt = held(kKeyLeftAlt) || held(kKeyRightAlt),
  };
}

void InspectHeldKeys(void (*visit)(std::span<const KeyCode> keys)) {
  std::lock_guard<std::mutex> guard(heldKeysLock);
  // visit runs with the lock held and the span is valid only during the call. Calling any function
  // here from visit would lock the std::mutex again on the same thread, which is undefined
  // behaviour.
  visit(std::span<const KeyCode>(heldKeys));
}

}  // namespace terrivox

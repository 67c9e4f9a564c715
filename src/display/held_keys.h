#pragma once
// HeldKeys: the keys that are down, plus the lock and mode states (Num Lock
// on, Caps Lock on, Scroll Lock on, Insert mode on). An unordered list
// without duplicates, changed by the window thread and the presentation
// thread; each operation takes a small lock.

#include <cstddef>
#include <span>

#include "display/key_codes.h"

namespace terrivox {

bool HeldKeysContain(KeyCode code);
// Appends the code unless it is present already.
void AddHeldKey(KeyCode code);
// Removes the code if it is present.
void RemoveHeldKey(KeyCode code);
// Adds the code if absent, removes it if present, in one step.
void ToggleHeldKey(KeyCode code);
std::size_t HeldKeyCount();
// Removes every key that is down, keeping only the lock and mode states
// (Num Lock on, Caps Lock on, Scroll Lock on, Insert mode on).
void RemoveHeldKeysButStates();

// Which modifier keys are held, read together in one step.
struct HeldModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};
HeldModifiers ReadHeldModifiers();

// Calls `visit` with the list while it cannot change (the keyboard flag
// bytes are derived and stored under the same lock, so the last writer
// always writes the newest state).
void InspectHeldKeys(void (*visit)(std::span<const KeyCode> keys));

}  // namespace terrivox

#include "display/lock_keys.h"

#include <atomic>

#include "display/held_keys.h"
#include "display/key_down_up.h"
#include "display/keyboard_flags.h"
#include "frame/machine_record.h"
#include "frame/presentation_wake.h"
#include "platform/platform.h"

namespace terrivox {

namespace {

struct LockReportState {
  std::atomic<bool> reported{false};  // the platform reports every change
  std::atomic<bool> changed{false};   // a change since the presentation thread last looked
};
MachineRecord<LockReportState> lockReportRecord;
constexpr LockReportState& lockReports = *lockReportRecord;

bool Toggled(PlatformKey key) { return ThePlatform().LockKeyOn(key); }
bool Down(PlatformKey key) { return ThePlatform().ReadKeyState(key).down; }

// Caps Lock and Num Lock reach KeyDown and KeyUp as key presses: switching
// one on ends a pause, for instance.
void FollowLock(PlatformKey key, KeyCode code) {
  const bool on = Toggled(key);
  const bool held = HeldKeysContain(code);
  if (on == held) return;
  if (held) {
    KeyUp(code);
  } else {
    KeyDown(code);
  }
  UpdateKeyboardFlags();
}

struct Modifier {
  PlatformKey key;
  KeyCode code;
};
constexpr Modifier kModifiers[] = {
    {PlatformKey::LeftShift, kKeyLeftShift}, {PlatformKey::RightShift, kKeyRightShift},
    {PlatformKey::LeftCtrl, kKeyLeftCtrl},   {PlatformKey::RightCtrl, kKeyRightCtrl},
    {PlatformKey::LeftAlt, kKeyLeftAlt},     {PlatformKey::RightAlt, kKeyRightAlt},
};

}  // namespace

void InitKeyboardState() {
  if (Toggled(PlatformKey::ScrollLock)) AddHeldKey(kScrollLockOn);
  if (Down(PlatformKey::ScrollLock)) KeyDown(kKeyScrollLock);
  for (const Modifier& modifier : kModifiers) {
    if (Down(modifier.key)) KeyDown(modifier.code);
  }
  if (Toggled(PlatformKey::CapsLock)) KeyDown(kKeyCapsLock);
  if (Toggled(PlatformKey::NumLock)) KeyDown(kKeyNumLock);
  UpdateKeyboardFlags();
}

void SyncLockKeys() {
  if (Toggled(PlatformKey::ScrollLock) != HeldKeysContain(kScrollLockOn)) {
    ToggleHeldKey(kScrollLockOn);
    UpdateKeyboardFlags();
  }
  FollowLock(PlatformKey::CapsLock, kKeyCapsLock);
  FollowLock(PlatformKey::NumLock, kKeyNumLock);
}

void LockKeysChanged() {
  lockReports.reported.store(true, std::memory_order_relaxed);
  // Release: what the platform stored before (the new states) is seen by
  // the SyncLockKeys that takes the change.
  lockReports.changed.store(true, std::memory_order_release);
  WakePresentation(PresentationWake::kPass);
}

bool LockKeyChangesReported() { return lockReports.reported.load(std::memory_order_relaxed); }

bool TakeLockKeyChange() { return lockReports.changed.exchange(false, std::memory_order_acquire); }

void KeyboardFocusLost() {
  RemoveHeldKeysButStates();
  UpdateKeyboardFlags();
}

void KeyboardFocusRegained() {
  // Not through KeyDown: a modifier found held must not end a pause.
  for (const Modifier& modifier : kModifiers) {
    if (Down(modifier.key)) {
      AddHeldKey(modifier.code);
    } else {
      RemoveHeldKey(modifier.code);
    }
  }
  UpdateKeyboardFlags();
}

}  // namespace terrivox

#include "display/key_down_up.h"

#include "display/held_keys.h"
#include "display/key_queue.h"
#include "display/key_translation.h"
#include "display/keyboard_flags.h"
#include "display/presentation.h"
#include "display/typed_keys.h"
#include "display/window_wake.h"
#include "frame/run_state.h"
#include "platform/platform.h"

namespace terrivox {

namespace {

// Releasing these changes a flag byte.
bool ChangesFlags(KeyCode code) {
  return code == kKeyInsert || code == kKeyScrollLock || code == kKeyNumLock || code == kKeyCapsLock ||
         (code >= kKeyRightShift && code <= kKeyLeftAlt);
}

}  // namespace

void KeyDown(KeyCode code) {
  if (code == 0) code = kCharacterZero;

  // A second press without a release in between is the key's automatic repeat.
  const bool repeat = (code == kKeyInsert || code == kKeyScrollLock) && HeldKeysContain(code);
  AddHeldKey(code);
  const HeldModifiers held = ReadHeldModifiers();

  if (code == kKeyBreak || (code == kKeyScrollLock && held.ctrl) || (code == kKeyF4 && held.alt)) {
    RequestEnd();
    return;
  }
  if (code == kKeyPause || (code == kKeyNumLock && held.ctrl)) {
    // The program thread halts in StatementCheck at its next statement boundary.
    Suspended.fetch_or(1, std::memory_order_relaxed);
    RequestEvent();
    WakeProgramThread();
    return;
  }
  // The key that ends a pause does nothing else (it stays held). The program
  // thread goes on and the window shows what was built meanwhile.
  if ((Suspended.fetch_and(static_cast<std::uint8_t>(~1u), std::memory_order_relaxed) & 1) != 0) {
    WakeProgramThread();
    WakeWindow();
    return;
  }
  if (code == 13 && held.alt) {
    CycleFullScreen();
    return;
  }
  if (code > kLastExtendedCode && code != kCharacterZero) {
    // Modifier and lock keys: no keystroke.
    if (code == kKeyScrollLock && !repeat && !held.ctrl) ToggleHeldKey(kScrollLockOn);
    UpdateKeyboardFlags();
    return;
  }

  // The person's keystroke; the layer that owns the keyboard may hold it back.
  if (!PersonKeyAdmitted(code == kCharacterZero ? 0 : code)) return;
  const KeyCode translated = code == kCharacterZero ? 0 : code;
  if (translated == kKeyInsert && !repeat && !held.alt && !held.shift && !held.ctrl) {
    ToggleHeldKey(kInsertModeOn);
    UpdateKeyboardFlags();
  }
  Keystroke keystroke;
  if (!TranslateKey(translated, ChooseKeyColumn(held.shift, held.ctrl, held.alt), &keystroke)) return;
  AppendKeystroke(keystroke);
}

void KeyUp(KeyCode code) {
  if (code == 0) code = kCharacterZero;
  RemoveHeldKey(code);
  if (ChangesFlags(code)) UpdateKeyboardFlags();
}

}  // namespace terrivox

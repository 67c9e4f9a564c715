#include "display/key_tap.h"

#include <array>
#include <atomic>

#include "display/key_queue.h"

namespace terrivox {

namespace {

// Plugged in by the machine's owner: outlives a fresh machine, like the
// platform.
std::atomic<KeyReadTap> keyReadTap{nullptr};

// Every keystroke (character × 256 + scan) that some key and some modifiers
// give.
std::array<bool, 65536> ProducibleKeystrokes() {
  std::array<bool, 65536> producible{};
  constexpr KeyColumn kColumns[] = {KeyColumn::Normal, KeyColumn::Shift, KeyColumn::Ctrl, KeyColumn::Alt};
  auto note = [&](KeyCode code) {
    for (KeyColumn column : kColumns) {
      Keystroke keystroke;
      if (TranslateKey(code, column, &keystroke)) producible[keystroke.character * 256u + keystroke.scan] = true;
    }
  };
  for (KeyCode code = 0; code < 256; ++code) note(code);
  for (KeyCode scan = 1; scan < 256; ++scan) note(scan << 8);
  return producible;
}

}  // namespace

void InstallKeyReadTap(KeyReadTap tap) { keyReadTap.store(tap, std::memory_order_release); }

void TellKeyRead(Keystroke keystroke) {
  // Acquire: whatever the installer set up before installing is visible here.
  const KeyReadTap tap = keyReadTap.load(std::memory_order_acquire);
  if (tap != nullptr) tap(keystroke);
}

bool TypeKeystroke(Keystroke keystroke) { return AppendKeystroke(keystroke); }

bool KeyboardCanProduce(Keystroke keystroke) {
  static const std::array<bool, 65536> producible = ProducibleKeystrokes();
  return producible[keystroke.character * 256u + keystroke.scan];
}

}  // namespace terrivox

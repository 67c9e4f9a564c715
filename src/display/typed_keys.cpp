#include "display/typed_keys.h"

#include "display/key_queue.h"
#include "display/key_translation.h"

namespace terrivox {

namespace {

// Plugged in, not machine state: a fresh machine keeps it.
std::atomic<PersonKeyGate> installedGate{nullptr};

}  // namespace

bool TypeKey(KeyCode code) {
  if (code == 0 || code > kLastExtendedCode) return false;
  Keystroke keystroke;
  if (!TranslateKey(code, KeyColumn::Normal, &keystroke)) return false;
  return AppendKeystroke(keystroke);
}

void InstallPersonKeyGate(PersonKeyGate gate) {
  // Release: whatever the gate reads was set up before it was installed.
  installedGate.store(gate, std::memory_order_release);
}

bool PersonKeyAdmitted(KeyCode code) {
  const PersonKeyGate gate = installedGate.load(std::memory_order_acquire);
  return gate == nullptr || gate(code);
}

}  // namespace terrivox

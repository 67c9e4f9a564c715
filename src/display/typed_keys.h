#pragma once
// Keys typed by a player other than the person at the window (a computer
// opponent, a replay, the other machine), and the gate the person's keys
// pass while such a player has the keyboard.
//
// Typed keys reach the KeyQueue as the window's keys do, translated with no
// modifier held; they never change HeldKeys or the keyboard flag bytes and
// never pass the gate. The person's keystrokes pass the gate in KeyDown;
// keys the machine acts on itself (Pause and the key that ends a pause,
// Alt+Enter, Alt+F4, Ctrl+Break, Ctrl+Scroll Lock) and modifier and lock
// keys never reach it.
//
// Any thread may type; the KeyQueue takes several producers.

#include <atomic>
#include <cstdint>

#include "display/key_codes.h"
#include "frame/run_state.h"

namespace terrivox {

// Queues the keystroke of a key code as the window delivers it (a character
// 1 to 255, an extended key as scan code x 256). False when the key makes
// no keystroke or the queue is full (the key is dropped).
bool TypeKey(KeyCode code);

// Answers whether the person's keystroke goes to the KeyQueue; it may note
// the key. It runs on the thread that delivered the key.
using PersonKeyGate = bool (*)(KeyCode code);

// Installs the gate (nullptr: every key is admitted). The gate is plugged
// in by the layer that owns the keyboard and outlives a fresh machine.
void InstallPersonKeyGate(PersonKeyGate gate);

// The gate's verdict on a person's key: true when no gate is installed.
bool PersonKeyAdmitted(KeyCode code);

// The program thread's key waits (ProgramKeyWaits): the count is odd while
// the program thread waits for a key with the KeyQueue found empty, and
// changes at every wait's start and end. Acquire: what the program did
// before the wait began (its drawing, its variables) is visible to the
// caller that sees the odd count.
inline std::uint32_t KeyWaitCount() { return ProgramKeyWaits.load(std::memory_order_acquire); }
inline bool AwaitsKey(std::uint32_t keyWaitCount) { return (keyWaitCount & 1) != 0; }

}  // namespace terrivox

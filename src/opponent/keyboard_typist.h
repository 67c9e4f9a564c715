#pragma once
// The computer at the window's keyboard: a thread of its own types the
// typist's keys, one at a time and only while the game waits for a key
// with its key queue empty, at a pace a person can follow; Pause stops it.
// The person's battle keys are held back at the gate during the
// computer's turns (and in a demonstration any key of the person ends the
// program, as Alt+F4 would).

#include <cstdint>
#include <memory>

#include "opponent/typist.h"

namespace terrivox::opponent {

// Milliseconds between the computer's keys, and before some of them.
struct KeyboardPace {
  std::uint32_t key = 33;         // about 30 keys a second
  std::uint32_t paint = 500;      // before "P"
  std::uint32_t endTurn = 700;    // before "^"
  std::uint32_t answer = 1500;    // before a demonstration's answers
  std::uint32_t gameOver = 5000;  // the "Game over" message stays this long
};

// The typist that plays the sides (both: a demonstration that goes on
// battle after battle), its players seeded from `seed`.
std::unique_ptr<Typist> ComputerTypist(bool green, bool red, std::uint32_t seed);

// Installs the gate and starts the thread; the typist is the computer's
// for the rest of the run. Once per process.
void StartComputerAtKeyboard(std::unique_ptr<Typist> typist, KeyboardPace pace = {});

// The same without a thread, for a host with one thread (the browser):
// the host calls PollComputerAtKeyboard every few milliseconds, never from
// inside the game's own code; each call types at most one key.
void StartComputerAtPolledKeyboard(std::unique_ptr<Typist> typist, KeyboardPace pace = {});
void PollComputerAtKeyboard();

// The gate's verdict on a person's key while the typist plays.
bool ComputerGatesPersonKey(const Typist& typist, std::uint32_t code);

}  // namespace terrivox::opponent

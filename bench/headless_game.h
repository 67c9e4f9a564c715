#pragma once
// The game on the headless machine, for the long-battle tool and the game's
// benchmarks: a battle reached with keys, keys typed one at a time, and the
// tone queue played out between keys.

#include <cstdint>

#include "headless/headless_machine.h"
#include "sound/audio_library.h"

namespace terrivox {

// A stand-in for the audio library that plays each buffer the moment it is
// queued and keeps nothing. (The headless machine's recording stand-in keeps
// every block and call it sees, which over a long game is more memory than
// the game's own.)
const AudioLibrary& InstantPlaybackLibrary();

// Plays out everything the tone queue holds, as a sound device would have
// while the player thought: lets the queue go idle on the manual clock (so
// that the feeder completes the partial block), then runs the feeder once;
// with InstantPlaybackLibrary in force one pass empties the ring. Call it
// while the game waits for a key, or on the program thread.
void PlayOutToneQueue(HeadlessMachine& machine);

// Types one key (a character code) and runs the game to its next halt.
Halt TypeKey(HeadlessMachine& machine, char key);

// Installs InstantPlaybackLibrary, sets the time of day (10:00:00 gives
// Green the first move), starts the game and answers the title with a
// space and the instructions question with "n": the battle board at the
// first mover's first key wait. False when the game halts elsewhere.
// `onGameThread`, when given, runs on the game's thread before the game.
bool StartBattle(HeadlessMachine& machine, void (*onGameThread)() = nullptr);

}  // namespace terrivox

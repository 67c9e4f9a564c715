#pragma once
// The keys the program reads, for a layer above the game that records a game
// or plays one back. Each keystroke that ReadKeys takes from the KeyQueue is
// told to the installed tap, on the program thread, in the order read, with
// both of its bytes. Keys emptied from the queue unread (the game's flush of
// typed-ahead keys, the closing prompt's) are no reads and are not told.
//
// A player of a recording types each keystroke exactly as it was read, and
// only while the program waits for a key with the queue empty (an odd
// ProgramKeyWaits): then no flush can come between the typing and the read,
// and the program reads the same keys in the same order.
//
// Nothing is installed by default; the cost of the tap is then one atomic
// load per keystroke read.

#include "display/key_translation.h"

namespace terrivox {

using KeyReadTap = void (*)(Keystroke keystroke);

// nullptr removes the tap. The tap runs on the program thread, before
// ReadKeys hands the key to the program.
void InstallKeyReadTap(KeyReadTap tap);

// ReadKeys' report of a keystroke read.
void TellKeyRead(Keystroke keystroke);

// Queues a keystroke as it stands (no translation, no modifiers, never held
// back by the person's key gate): a recorded keystroke played back. False
// when the queue is full (the keystroke is dropped). Any thread.
bool TypeKeystroke(Keystroke keystroke);

// Whether the keyboard can make the keystroke: the KeyTranslation of some
// character or extended key under some modifiers gives it.
bool KeyboardCanProduce(Keystroke keystroke);

}  // namespace terrivox

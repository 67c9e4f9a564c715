#pragma once
// Held keys on X11. Unless a client asks otherwise, the X server repeats a
// held key as a release followed by a new press, so each repeat would reach
// KeyUp and KeyDown as a fresh press: a held Insert would switch Insert mode
// at every repeat, and a held key would drop out of HeldKeys between repeats.
// Asked for "detectable" repeats, the server sends the presses alone, which
// is what KeyDown expects of a repeating key.

namespace terrivox {

// Asks for repeats as presses alone on the connection (an X Display*).
// False when the server cannot give them.
bool ReportRepeatsAsPresses(void* xDisplay);

}  // namespace terrivox

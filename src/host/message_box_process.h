#pragma once
// Message boxes shown by a fresh start of this program.
//
// The message-box library shows an X11 box from a fork of the calling
// process. Forked from this program, whose window, sound and runtime threads
// may hold locks at that moment, the copy can block for good before its box
// appears, and the program would wait on it for ever. So the program starts
// itself again, one thread and nothing held, to show the box, and takes the
// answer from that process's exit status.

#include <string_view>

#include "platform/platform.h"

namespace terrivox {

// Shows the box in a fresh start of this program and waits for the answer;
// in this process when main has not called RunMessageBoxProcess. A box that
// cannot be shown answers No to a question.
DialogAnswer ShowMessageBoxInOwnProcess(std::string_view caption, std::string_view text, DialogButtons buttons);

// The box in this very process, through the library.
DialogAnswer ShowLibraryMessageBox(std::string_view caption, std::string_view text, DialogButtons buttons);

// To be called first thing in main: in a start made for a box, shows it and
// ends the process with the answer; in any other start, returns at once.
void RunMessageBoxProcess(int argc, char** argv);

}  // namespace terrivox

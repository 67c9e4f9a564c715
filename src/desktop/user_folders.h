#pragma once
// The folders the desktop program keeps its files in, by the XDG rules:
// recordings under the state folder, pictures in the pictures folder.

#include <string>
#include <sys/types.h>

namespace terrivox {

// The home folder: $HOME when it is an absolute path, else the password
// entry's; empty when there is none.
std::string HomeFolder();

// $XDG_STATE_HOME when it is an absolute path (a relative one is ignored, as
// the rules say), else HOME/.local/state; empty without either.
std::string StateFolderFrom(const char* stateHome, const std::string& home);
std::string StateFolder();

// The pictures folder: what `xdg-user-dir PICTURES` answers when it names an
// absolute folder other than the home folder (its answer when none is set),
// else HOME/Pictures; empty without a home folder. The answer of the program
// is passed as it printed it.
std::string PicturesFolderFrom(const std::string& xdgAnswer, const std::string& home);
// Runs xdg-user-dir without a shell, with a fixed argument list and its
// output read through a pipe (at most 4 KiB); empty when it cannot be run
// or fails.
std::string AskXdgUserDir(const char* which);
std::string PicturesFolder();

// Makes the folder and those above it that are missing, each new one with
// `mode`. False, with a message, when it cannot.
bool MakeFolders(const std::string& path, mode_t mode, std::string* problem);

inline constexpr int kNamesPerStem = 99;

// Makes a new file in the folder for stem + extension, with the first name
// that is free: stem.ext, else stem-2.ext, stem-3.ext, ... stem-99.ext. Each
// is created exclusively (CreateNewFile): a name that anything stands at, a
// link or a pipe too, is skipped, never written through. The descriptor and
// *path; -1 with a message naming the path and the reason, or saying that
// every name is taken.
int CreateFreeFile(const std::string& folder, const std::string& stem, const std::string& extension,
                   std::string* path, std::string* problem);

// Writes the line and a line break to standard error in one write, so that
// it stays whole beside other threads' lines.
void SayOnStandardError(const std::string& line);

}  // namespace terrivox

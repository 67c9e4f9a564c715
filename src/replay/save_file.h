#pragma once
// Writes a file so that a failure leaves the path as it was.
//
// A new or regular file is written to a temporary file in the same folder,
// which is renamed into place only once every byte has been written and the
// file has been closed without an error; on any failure the temporary file
// goes and the path is untouched. Anything else that already stands at the
// path (a device, a pipe, a link) is written in place, since renaming over it
// would replace it; a failure there is reported and the path is left alone.

#include <cstdio>
#include <functional>
#include <string>

namespace terrivox {

// `write` puts the contents into the open file and answers false (with a
// message in *problem) when it cannot. False with a message when the file
// could not be written.
bool SaveFile(const std::string& path, const std::function<bool(std::FILE*, std::string*)>& write,
              std::string* problem);

// Creates a file that does not exist yet, to write (O_EXCL, O_NOFOLLOW):
// never through a symbolic link, never opening whatever stands at the path
// already (a pipe there cannot keep it waiting). The descriptor
// (close-on-exec, mode 0666 less the umask), or -1 with errno set: EEXIST
// when the name is taken by anything, a dangling link too.
int CreateNewFile(const std::string& path);

// Opens a file the person named, to write from its start: makes it when
// nothing is there (*created), empties a regular file that is. Refuses at
// once, with a message naming the path, anything else: a symbolic link
// (the file it names is to be given), a pipe, a device, a folder; a pipe
// cannot keep it waiting. The descriptor (close-on-exec), or -1.
int OpenToWriteAnew(const std::string& path, bool* created, std::string* problem);

// Writes a file just made with CreateNewFile through its descriptor, which
// it takes; on a failure the file is removed again. False with a message
// naming the path and the reason.
bool WriteNewFile(int descriptor, const std::string& path,
                  const std::function<bool(std::FILE*, std::string*)>& write, std::string* problem);

}  // namespace terrivox

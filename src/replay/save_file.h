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

}  // namespace terrivox

#pragma once
// The working directory: the folder that holds the executable.

#include <string>
#include <string_view>

namespace terrivox {

// The folder part of an executable's path: cut at the last '\', '/' or ':';
// behind a ':' the folder keeps the colon, at a slash it ends before it.
// Empty when the path names no folder.
std::string ExecutableFolder(std::string_view executablePath);

// Makes the executable's folder the working directory. A failure is not
// detected, as at any start.
void EnterExecutableFolder();

}  // namespace terrivox

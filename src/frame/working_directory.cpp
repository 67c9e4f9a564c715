#include "frame/working_directory.h"

#include <unistd.h>

#include <climits>

namespace terrivox {

std::string ExecutableFolder(std::string_view executablePath) {
  const std::size_t cut = executablePath.find_last_of("\\/:");
  if (cut == std::string_view::npos) return {};
  if (executablePath[cut] == ':') return std::string(executablePath.substr(0, cut + 1));
  return std::string(executablePath.substr(0, cut));
}

void EnterExecutableFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) return;
  const std::string folder = ExecutableFolder(std::string_view(path, static_cast<std::size_t>(length)));
  // The root folder is cut to an empty name; it is "/" all the same.
  const int ignored = chdir(folder.empty() ? "/" : folder.c_str());
  (void)ignored;
}

}  // namespace terrivox

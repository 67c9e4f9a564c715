/*
 * Finds the home, state and pictures folders from the environment, the password entry and the
 * xdg-user-dir program, and makes folders and exclusive new files in them. Each From function
 * takes its inputs as arguments, so the choice can be worked out without the live environment; the
 * plain functions pass it the live values. MakeFolders and CreateFreeFile fill *problem only when
 * they fail.
 */
#include "desktop/user_folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "replay/save_file.h"

extern char** environ;

namespace terrivox {

namespace {

bool Absolute(const char* path) { return path != nullptr && path[0] == '/'; }

}  // namespace

std::string HomeFolder() {
  // An unset or relative HOME falls through to the password entry.
  if (const char* home = std::getenv("HOME"); Absolute(home)) return home;
  // getpwuid_r keeps the entry's strings in this buffer; an entry that does not fit makes the call
  // fail, and the result is then empty.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      Absolute(found->pw_dir)) {
    return found->pw_dir;
  }
  return {};
}

std::string StateFolderFrom(const char* stateHome, const std::string& home) {
  if (Absolute(stateHome)) return stateHome;
  if (home.empty()) return {};
  return home + "/.local/state";
}

std::string StateFolder() { return StateFolderFrom(std::getenv("XDG_STATE_HOME"), HomeFolder()); }

std::string PicturesFolderFrom(const std::string& xdgAnswer, const std::string& home) {
  std::string answer = xdgAnswer;
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '/')) answer.pop_back();
  if (!answer.empty() && answer[0] == '/' && answer.find('\n') == std::string::npos && answer != home)
    return answer;
  if (home.empty()) return {};
  return home + "/Pictures";
}

std::string AskXdgUserDir(const char* which) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char program[] = "xdg-user-dir";
  std::string argument(which);
  char* arguments[] = {program, argument.data(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, program, &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end so that read sees end of file once the child exits.
  close(pipeEnds[1]);
  std::string answer;
  if (spawned == 0) {
    char buffer[4096];
    // Reading stops once 4096 bytes or more have arrived; so long an answer is refused below.
    while (answer.size() < 4096) {
      const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      answer.append(buffer, static_cast<std::size_t>(got));
    }
  }
  close(pipeEnds[0]);
  if (spawned != 0) return {};
  int status = 0;
  // Reaps the child, retrying when a signal interrupts the wait.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.size() >= 4096) return {};
  return answer;
}

std::string PicturesFolder() { return PicturesFolderFrom(AskXdgUserDir("PICTURES"), HomeFolder()); }

bool MakeFolders(const std::string& path, mode_t mode, std::string* problem) {
  if (path.empty()) {
    *problem = "no folder (no home folder is known)";
    return false;
  }
  // Each prefix ending before a slash is made in turn, so "/a/b" tries "/a" and then "/a/b".
  // EEXIST is accepted because a prefix may already exist, and an existing plain file also gives
  // it. The stat afterwards checks that the whole path is a folder.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (!part.empty() && mkdir(part.c_str(), mode) != 0 && errno != EEXIST) {
      *problem = "cannot make the folder " + part + ": " + std::strerror(errno);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    *problem = path + " is not a folder";
    return false;
  }
  return true;
}

int CreateFreeFile(const std::string& folder, const std::string& stem, const std::string& extension,
                   std::string* path, std::string* problem) {
  for (int number = 1; number <= kNamesPerStem; ++number) {
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on a literal
    // put before a temporary std::string at -O2 and up.
    *path = folder + "/" + stem;
    if (number > 1) path->append("-").append(std::to_string(number));
    path->append(extension);
    // A taken name (EEXIST) moves on to the next number; any other errno ends the search.
    const int descriptor = CreateNewFile(*path);
    if (descriptor >= 0) return descriptor;
    if (errno != EEXIST) {
      *problem = "cannot write " + *path + ": " + std::strerror(errno);
      return -1;
    }
  }
  *problem =
      "all " + std::to_string(kNamesPerStem) + " names " + folder + "/" + stem + "[-N]" + extension + " are taken";
  // Cleared so that no name is reported for a file that was never made.
  path->clear();
  return -1;
}

void SayOnStandardError(const std::string& line) {
  const std::string text = line + "\n";
  std::size_t written = 0;
  // write may take only part of the text; the rest is written from where it stopped. An
  // interrupted write is retried, and any other failure gives up without a word.
  while (written < text.size()) {
    const ssize_t wrote = write(2, text.data() + written, text.size() - written);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    written += static_cast<std::size_t>(wrote);
  }
}

}  // namespace terrivox

#include "host/message_box_process.h"

#include <SDL2/SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

extern char** environ;

namespace terrivox {

namespace {

// The first argument of a start made for a box, then the program's process
// id, the buttons, the caption and the text.
constexpr const char kBoxArgument[] = "--terrivox-message-box";
constexpr const char kOkButtons[] = "ok";
constexpr const char kYesNoButtons[] = "yes-no";

// The box process's exit statuses.
enum BoxStatus : int { kAnsweredOk = 20, kAnsweredYes = 21, kAnsweredNo = 22, kNotShown = 23 };

// Set once main has passed RunMessageBoxProcess: a fresh start of this
// executable then shows a box. Other executables (the tests) show it here.
std::atomic<bool> startsShowBoxes{false};

DialogAnswer FailedAnswer(DialogButtons buttons) {
  // No box: the only safe answer to a question ends the program.
  return buttons == DialogButtons::Ok ? DialogAnswer::Ok : DialogAnswer::No;
}

}  // namespace

DialogAnswer ShowLibraryMessageBox(std::string_view caption, std::string_view text, DialogButtons buttons) {
  const std::string title(caption);
  const std::string message(text);
  if (buttons == DialogButtons::Ok) {
    const SDL_MessageBoxButtonData ok{
        SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 1, "OK"};
    const SDL_MessageBoxData box{
        SDL_MESSAGEBOX_INFORMATION, nullptr, title.c_str(), message.c_str(), 1, &ok, nullptr};
    int pressed = 0;
    SDL_ShowMessageBox(&box, &pressed);
    return DialogAnswer::Ok;
  }
  // Listed right to left, as the X11 message box lays buttons out from the right.
  const SDL_MessageBoxButtonData choices[2] = {
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
  };
  const SDL_MessageBoxData box{
      SDL_MESSAGEBOX_WARNING, nullptr, title.c_str(), message.c_str(), 2, choices, nullptr};
  int pressed = 0;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) return FailedAnswer(buttons);
  return pressed == 1 ? DialogAnswer::Yes : DialogAnswer::No;
}

DialogAnswer ShowMessageBoxInOwnProcess(std::string_view caption, std::string_view text, DialogButtons buttons) {
  if (!startsShowBoxes.load(std::memory_order_relaxed)) return ShowLibraryMessageBox(caption, text, buttons);
  const std::string title(caption);
  const std::string message(text);
  const std::string program = std::to_string(getpid());
  char self[] = "/proc/self/exe";
  const char* argv[] = {
      self,          kBoxArgument,    program.c_str(), buttons == DialogButtons::Ok ? kOkButtons : kYesNoButtons,
      title.c_str(), message.c_str(), nullptr};
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A process group of its own, for the box and the library's fork of it.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The box needs none of the program's connections and files.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, self, &actions, &attributes, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return ShowLibraryMessageBox(caption, text, buttons);

  int status = 0;
  pid_t waited = -1;
  do {
    waited = waitpid(pid, &status, 0);
  } while (waited == -1 && errno == EINTR);
  if (waited != pid || !WIFEXITED(status)) return FailedAnswer(buttons);
  switch (WEXITSTATUS(status)) {
    case kAnsweredOk: return DialogAnswer::Ok;
    case kAnsweredYes: return DialogAnswer::Yes;
    case kAnsweredNo: return DialogAnswer::No;
    default: return FailedAnswer(buttons);
  }
}

void RunMessageBoxProcess(int argc, char** argv) {
  if (argc != 6 || std::strcmp(argv[1], kBoxArgument) != 0) {
    startsShowBoxes.store(true, std::memory_order_relaxed);
    return;
  }
  // The box goes with the program: it is the program's question. The
  // library shows it from a fork of this process, in this process group
  // (made for the box at the start): the program's end takes the group.
  struct sigaction programEnded {};
  programEnded.sa_handler = [](int) { kill(0, SIGKILL); };
  sigaction(SIGTERM, &programEnded, nullptr);
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (std::to_string(getppid()) != argv[2]) _exit(kNotShown);
  const DialogButtons buttons =
      std::strcmp(argv[3], kYesNoButtons) == 0 ? DialogButtons::YesNo : DialogButtons::Ok;
  const DialogAnswer answer = ShowLibraryMessageBox(argv[4], argv[5], buttons);
  const int status = answer == DialogAnswer::Ok    ? kAnsweredOk
                     : answer == DialogAnswer::Yes ? kAnsweredYes
                                                   : kAnsweredNo;
  _exit(status);
}

}  // namespace terrivox

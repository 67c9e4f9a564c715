#include "child_processes.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "x_session.h"

extern char** environ;

namespace terrivox::e2e {

namespace {

// The children still to end, by process id (0: a free slot). Lock-free, so
// that the fatal-signal path can read it.
constexpr int kSlots = 64;
std::atomic<pid_t> children[kSlots];

void Remember(pid_t pid) {
  for (std::atomic<pid_t>& slot : children) {
    pid_t free = 0;
    if (slot.compare_exchange_strong(free, pid, std::memory_order_acq_rel)) return;
  }
  std::fprintf(stderr, "more than %d child processes at once: process %d is not ended with the test\n", kSlots,
               static_cast<int>(pid));
}

void Forget(pid_t pid) {
  for (std::atomic<pid_t>& slot : children) {
    pid_t expected = pid;
    if (slot.compare_exchange_strong(expected, 0, std::memory_order_acq_rel)) return;
  }
}

void Nap(int ms) {
  timespec pause{0, static_cast<long>(ms) * 1'000'000};
  nanosleep(&pause, nullptr);
}

// Whether the child has ended, without reaping it: its process group id
// stays taken until it is reaped, so the group can still be swept.
bool Ended(pid_t pid) {
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return errno == ECHILD;
  return info.si_pid == pid;
}

// Ends the remembered children (`only`, or every one when 0) with their
// process groups: SIGTERM, then SIGKILL to those still running after
// `graceMs`; reaps them. Async-signal-safe. Whether SIGKILL was needed.
bool EndChildren(pid_t only, int graceMs) {
  const auto chosen = [only](pid_t pid) { return pid > 0 && (only == 0 || pid == only); };
  bool killed = false;
  if (graceMs > 0) {
    for (std::atomic<pid_t>& slot : children) {
      const pid_t pid = slot.load(std::memory_order_acquire);
      if (chosen(pid)) kill(-pid, SIGTERM);
    }
  }
  const std::int64_t deadline = NowMs() + graceMs;
  while (true) {
    const bool late = NowMs() >= deadline;
    bool running = false;
    for (std::atomic<pid_t>& slot : children) {
      const pid_t pid = slot.load(std::memory_order_acquire);
      if (!chosen(pid)) continue;
      const bool ended = Ended(pid);
      if (!ended && !late) {
        running = true;
        continue;
      }
      killed = killed || !ended;
      // What the group still holds goes with it (a program's own child).
      kill(-pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      pid_t expected = pid;
      slot.compare_exchange_strong(expected, 0, std::memory_order_acq_rel);
    }
    if (!running) return killed;
    Nap(5);
  }
}

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTERM, SIGINT, SIGHUP, SIGQUIT};
struct sigaction previousActions[NSIG];

void EndChildrenAtExit() { EndChildren(0, 1000); }

void EndChildrenOnFatalSignal(int signal, siginfo_t* info, void*) {
  const int savedErrno = errno;
  EndChildren(0, 1000);
  // The signal's own action follows: a fault happens again on return, a
  // sent signal is sent again (it stays pending until the return).
  sigaction(signal, &previousActions[signal], nullptr);
  if (info == nullptr || info->si_code <= 0) raise(signal);
  errno = savedErrno;
}

void InstallEndings() {
  std::atexit(EndChildrenAtExit);
  for (const int signal : kFatalSignals) {
    struct sigaction action {};
    action.sa_sigaction = EndChildrenOnFatalSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    if (sigaction(signal, nullptr, &previousActions[signal]) != 0) continue;
    // A signal this process ignores (SIGHUP under nohup) ends nothing.
    if (!(previousActions[signal].sa_flags & SA_SIGINFO) && previousActions[signal].sa_handler == SIG_IGN)
      continue;
    sigaction(signal, &action, nullptr);
  }
}

// The program's path: argv[0] itself when it has a slash, else the first
// executable file of that name on the PATH; empty when there is none.
std::string FindProgram(const std::string& name) {
  const auto executable = [](const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0;
  };
  if (name.find('/') != std::string::npos) return executable(name) ? name : std::string();
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t from = 0;
  while (from <= folders.size()) {
    std::size_t to = folders.find(':', from);
    if (to == std::string::npos) to = folders.size();
    const std::string folder = to > from ? folders.substr(from, to - from) : ".";
    if (executable(folder + "/" + name)) return folder + "/" + name;
    from = to + 1;
  }
  return {};
}

}  // namespace

std::vector<std::string> ChangedEnvironment(const std::vector<std::string>& changes) {
  auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string name = nameOf(*entry);
    bool changed = false;
    for (const std::string& change : changes) changed = changed || nameOf(change) == name;
    if (!changed) environment.emplace_back(*entry);
  }
  for (const std::string& change : changes) {
    if (change.find('=') != std::string::npos) environment.push_back(change);
  }
  return environment;
}

pid_t Spawn(const char* const argv[], const std::vector<std::string>& environmentChanges,
            const posix_spawn_file_actions_t* actions) {
  static std::once_flag installed;
  std::call_once(installed, InstallEndings);
  const std::string program = FindProgram(argv[0]);
  if (program.empty()) return -1;
  // setpriv (util-linux) sets the parent-death signal and runs the program
  // in its place; without it the program still ends with this process's
  // exit or a fatal signal, only not with SIGKILL.
  static const std::string setpriv = FindProgram("setpriv");
  std::vector<const char*> command;
  if (!setpriv.empty()) command = {setpriv.c_str(), "--pdeathsig", "KILL", "--"};
  command.push_back(program.c_str());
  for (int index = 1; argv[index] != nullptr; ++index) command.push_back(argv[index]);
  command.push_back(nullptr);

  std::vector<std::string> environment = ChangedEnvironment(environmentChanges);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A process group of its own, to be ended whole; no signal blocked that
  // the starting thread happens to block.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, command[0], actions, &attributes, const_cast<char* const*>(command.data()), envp.data());
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return -1;
  Remember(pid);
  return pid;
}

std::optional<int> WaitForChild(pid_t pid, int timeoutMs, int pollMs) {
  const std::int64_t deadline = NowMs() + timeoutMs;
  while (true) {
    int raw = 0;
    const pid_t done = waitpid(pid, &raw, WNOHANG);
    if (done == pid) {
      Forget(pid);
      return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }
    if (done < 0 && errno == ECHILD) {
      Forget(pid);
      return std::nullopt;
    }
    if (NowMs() >= deadline) return std::nullopt;
    Nap(pollMs);
  }
}

void StopChild(pid_t pid, int graceMs) {
  if (pid <= 0) return;
  if (EndChildren(pid, graceMs) && graceMs > 0) {
    std::fprintf(stderr, "process %d did not end within %d ms of SIGTERM: killed\n", static_cast<int>(pid),
                 graceMs);
  }
}

}  // namespace terrivox::e2e

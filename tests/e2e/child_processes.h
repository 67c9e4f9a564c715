#pragma once
// The processes a test starts (X servers, window managers, the program under
// test), kept from outliving it however it ends. Each starts in a process
// group of its own and gets SIGKILL from the kernel when the thread that
// started it ends (setpriv --pdeathsig), and every one still running is ended
// with its group when the test process exits (exit(), as Xlib's fatal error
// handlers call it) or dies of a signal it can handle (SIGSEGV, SIGABRT,
// SIGTERM, SIGINT, ...). A test's own waits and ends go through WaitForChild
// and StopChild, which keep the list of the ones still to end.
//
// Start children only from a thread that outlives them (the test's main
// thread): the kernel's parent-death signal follows the starting thread.

#include <spawn.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace terrivox::e2e {

// This process's environment with changes: "NAME=VALUE" sets a variable,
// "NAME" alone removes it.
std::vector<std::string> ChangedEnvironment(const std::vector<std::string>& changes);

// Starts a program, found on the PATH when argv[0] has no slash, with this
// process's environment changed as ChangedEnvironment does and with the file
// actions; its process id, or -1 when it cannot be started.
pid_t Spawn(const char* const argv[], const std::vector<std::string>& environmentChanges,
            const posix_spawn_file_actions_t* actions);

// The exit status of a child of Spawn once it has ended within the timeout
// (a signal's death counts as 128 + the signal); it is then reaped. Polls
// every `pollMs`.
std::optional<int> WaitForChild(pid_t pid, int timeoutMs, int pollMs = 5);

// Ends a child of Spawn that may still run, and its process group: SIGTERM,
// and SIGKILL after `graceMs` (0: SIGKILL at once). Says so on standard error
// when SIGTERM was not enough.
void StopChild(pid_t pid, int graceMs);

}  // namespace terrivox::e2e

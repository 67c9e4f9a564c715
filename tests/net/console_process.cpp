/*
 * Runs a console program as a child whose standard input and output are pipes, feeds it text
 * lines, reads its output back line by line, and takes apart the NetStatus reply into named
 * fields. Run sends the lines and then NetStatus, and reads until a line parses as a status.
 * Finish closes the input and waits for the exit; the destructor closes both pipes and stops a
 * child whose exit has not been seen.
 */
#include "console_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <charconv>
#include <cstring>

#include "e2e/child_processes.h"

namespace terrivox::net_test {

namespace {

// A space is put before the line so the first field matches as well; the value runs to the next
// space. E.g. "seat=host inputs=4" with "inputs" gives "4"; an absent field gives an empty string.
std::string Field(std::string_view line, std::string_view name) {
  const std::string key = " " + std::string(name) + "=";
  const std::string spaced = " " + std::string(line);
  const std::size_t at = spaced.find(key);
  if (at == std::string::npos) return {};
  const std::size_t from = at + key.size();
  const std::size_t to = spaced.find(' ', from);
  return spaced.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// from_chars leaves value untouched on empty, non-numeric or overflowing text, so such fields read
// as 0.
std::uint32_t Number(const std::string& text) {
  std::uint32_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

bool ParseNetStatus(std::string_view line, NetStatusLine* status) {
  // Only a line starting with seat= is a status; any other line is left to the caller.
  if (!line.starts_with("seat=")) return false;
  status->host = Field(line, "seat") == "host";
  status->localSource = Field(line, "source") == "local";
  status->inputs = Number(Field(line, "inputs"));
  status->turns = Number(Field(line, "turns"));
  status->checked = Number(Field(line, "checked"));
  status->dropped = Number(Field(line, "dropped"));
  status->stage = Field(line, "stage");
  status->peerGone = Field(line, "peer") == "gone";
  return true;
}

ConsoleProcess::ConsoleProcess(const std::string& program) {
  int toChild[2];
  int fromChild[2];
  // Close-on-exec: no other child (the other console) keeps this one's
  // input open; dup2 clears it on the child's own copies.
  if (pipe2(toChild, O_CLOEXEC) != 0) return;
  if (pipe2(fromChild, O_CLOEXEC) != 0) {
    close(toChild[0]);
    close(toChild[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, the read end of toChild becomes standard input and the write end of fromChild
  // standard output.
  posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
  const char* argv[] = {program.c_str(), nullptr};
  pid_ = e2e::Spawn(argv, {}, &actions);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes the child's ends, so reads on out_ see end of file once the child's output
  // closes, and the child sees end of input once in_ is closed.
  close(toChild[0]);
  close(fromChild[1]);
  in_ = toChild[1];
  out_ = fromChild[0];
  signal(SIGPIPE, SIG_IGN);  // a console that has ended takes no more lines
}

ConsoleProcess::~ConsoleProcess() {
  if (in_ >= 0) close(in_);
  if (out_ >= 0) close(out_);
  // pid_ is -1 once WaitForExit has seen the exit, so a child already waited for is not stopped
  // again.
  if (pid_ > 0) e2e::StopChild(pid_, 1000);
}

void ConsoleProcess::Send(std::string_view line) {
  std::string text(line);
  text.push_back('\n');
  std::size_t done = 0;
  while (in_ >= 0 && done < text.size()) {
    const ssize_t n = write(in_, text.data() + done, text.size() - done);
    // A failed or empty write drops the rest of the line.
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

std::optional<std::string> ConsoleProcess::ReadLine(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (true) {
    // Lines already buffered are returned before any new read, so one read that brings several
    // lines serves several calls.
    const std::size_t newline = buffered_.find('\n');
    if (newline != std::string::npos) {
      std::string line = buffered_.substr(0, newline);
      buffered_.erase(0, newline + 1);
      return line;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (out_ < 0 || left.count() <= 0) return std::nullopt;
    pollfd p{out_, POLLIN, 0};
    // A timed-out or failed poll loops back; the remaining-time check above then ends the wait.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[4096];
    const ssize_t n = read(out_, chunk, sizeof chunk);
    // End of output or a read error returns nothing, even with a partial line still buffered.
    if (n <= 0) return std::nullopt;
    buffered_.append(chunk, static_cast<std::size_t>(n));
  }
}

bool ConsoleProcess::Run(const std::vector<std::string>& lines, NetStatusLine* status,
                         std::vector<std::string>* said) {
  for (const std::string& line : lines) Send(line);
  Send("NetStatus");
  while (std::optional<std::string> line = ReadLine()) {
    if (ParseNetStatus(*line, status)) return true;
    if (said != nullptr) said->push_back(*line);
  }
  return false;
}

std::optional<int> ConsoleProcess::Finish(std::chrono::milliseconds timeout) {
  if (in_ >= 0) close(in_);
  in_ = -1;
  return WaitForExit(timeout);
}

std::optional<int> ConsoleProcess::WaitForExit(std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return std::nullopt;
  const std::optional<int> status = e2e::WaitForChild(pid_, static_cast<int>(timeout.count()));
  // Only a seen exit clears pid_, so a timed-out wait can be repeated and the destructor still
  // stops the child.
  if (status) pid_ = -1;
  return status;
}

}  // namespace terrivox::net_test

#pragma once
// A developer console (terrivox-console) in a process of its own, driven
// line by line through pipes: what a test needs to run two machines of a
// network game side by side without a window.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terrivox::net_test {

// What NetStatus says, taken apart.
struct NetStatusLine {
  bool host = false;
  bool localSource = false;
  std::uint32_t inputs = 0;
  std::uint32_t turns = 0;
  std::uint32_t checked = 0;
  std::uint32_t dropped = 0;
  std::string stage;
  bool peerGone = false;
};
bool ParseNetStatus(std::string_view line, NetStatusLine* status);

class ConsoleProcess {
 public:
  explicit ConsoleProcess(const std::string& program);
  ~ConsoleProcess();
  ConsoleProcess(const ConsoleProcess&) = delete;
  ConsoleProcess& operator=(const ConsoleProcess&) = delete;

  bool started() const { return pid_ > 0; }
  void Send(std::string_view line);
  // The next line it prints, or nothing when none comes in time (or it ended).
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // Runs the lines, then NetStatus, and reads up to NetStatus's answer:
  // every line printed before it lands in `said`. False when no answer came.
  bool Run(const std::vector<std::string>& lines, NetStatusLine* status, std::vector<std::string>* said);
  // Closes its standard input (the console then ends) and waits for its status.
  std::optional<int> Finish(std::chrono::milliseconds timeout);
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

 private:
  pid_t pid_ = -1;
  int in_ = -1;   // its standard input
  int out_ = -1;  // its standard output
  std::string buffered_;
};

}  // namespace terrivox::net_test

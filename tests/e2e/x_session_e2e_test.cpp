// The end-to-end tests' own session support: an X error about a window that
// is gone is an answer, not the end of the test program; and the X server a
// test starts ends with the test program, however that ends.

// Before the X headers: Xlib's None macro breaks Google Test's.
#include "support/eventually.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>

#include "x_session.h"

namespace terrivox::e2e {
namespace {

TEST(XSessionE2e, AWindowThatIsGoneIsAnAnswer) {
  XServer server(320, 200);
  ASSERT_TRUE(server.ok());
  const Window window = server.OpenWindow("Going", 10, 10, 50, 40);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(server.WindowGeometry(window).has_value());
  XDestroyWindow(server.display(), window);
  XSync(server.display(), False);
  // Each names the window after it has gone (BadWindow, BadDrawable).
  EXPECT_FALSE(server.WindowGeometry(window).has_value());
  EXPECT_FALSE(server.WaitForWindowSize(window, 50, 40, 50));
  int x = -1, y = -1;
  server.WindowOrigin(window, &x, &y);
  EXPECT_EQ(server.FindWindow("Going"), 0u);
  // The connection still answers.
  EXPECT_NE(server.OpenWindow("Staying", 10, 10, 50, 40), 0u);
}

// Whether the process has ended: gone, or dead and not yet reaped by
// whoever inherited it.
bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t after = text.rfind(')');
  return text.empty() || after == std::string::npos || text.compare(after, 3, ") Z") == 0;
}

// How the test program ends while its X server runs.
enum class Ending { Returns, Exits, Aborts, Terminated, Killed };
struct EndingCase {
  const char* name;
  Ending ending;
};
void PrintTo(const EndingCase& ending, std::ostream* out) { *out << ending.name; }

struct StartedServer {
  pid_t pid = -1;
  int display = -1;
};

// The test program's part: starts a server, reports it, and ends as told
// while the server runs (but for a return, which ends the server first).
void StartServerAndEnd(Ending ending, int reportFd) {
  XServer server(320, 200);
  const StartedServer started{server.serverPid(), server.ok() ? std::atoi(server.name().c_str() + 1) : -1};
  if (write(reportFd, &started, sizeof started) != sizeof started) _exit(3);
  switch (ending) {
    case Ending::Returns: return;
    // As Xlib's handlers of a fatal error end a program.
    case Ending::Exits: std::exit(1);
    case Ending::Aborts: std::abort();
    case Ending::Terminated: raise(SIGTERM); break;
    case Ending::Killed: pause(); break;
  }
  _exit(4);
}

class XServerEnds : public testing::TestWithParam<EndingCase> {};

TEST_P(XServerEnds, WithTheTestProgram) {
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t tester = fork();
  ASSERT_GE(tester, 0);
  if (tester == 0) {
    close(report[0]);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    StartServerAndEnd(GetParam().ending, report[1]);
    _exit(0);
  }
  close(report[1]);
  StartedServer started;
  const bool reported = read(report[0], &started, sizeof started) == sizeof started;
  close(report[0]);
  if (GetParam().ending == Ending::Killed) kill(tester, SIGKILL);
  waitpid(tester, nullptr, 0);
  ASSERT_TRUE(reported) << "the test program did not report its server";
  ASSERT_GT(started.pid, 0) << "Xvfb did not start";
  ASSERT_GE(started.display, 0) << "Xvfb did not report its display";
  EXPECT_TRUE(Eventually("Xvfb " + std::to_string(started.pid) + " to end", [&] { return Ended(started.pid); }));
  // A killed server leaves its lock (naming it) and its socket behind.
  const std::string lock = "/tmp/.X" + std::to_string(started.display) + "-lock";
  std::ifstream lockFile(lock);
  long holder = 0;
  if (Ended(started.pid) && lockFile >> holder && holder == started.pid) {
    std::remove(lock.c_str());
    std::remove(("/tmp/.X11-unix/X" + std::to_string(started.display)).c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Endings, XServerEnds,
                         testing::Values(EndingCase{"Returns", Ending::Returns},
                                         EndingCase{"Exits", Ending::Exits}, EndingCase{"Aborts", Ending::Aborts},
                                         EndingCase{"Terminated", Ending::Terminated},
                                         EndingCase{"Killed", Ending::Killed}),
                         [](const testing::TestParamInfo<EndingCase>& info) { return info.param.name; });

}  // namespace
}  // namespace terrivox::e2e

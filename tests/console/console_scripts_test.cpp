// Console scripts found by hostile input, each with what the console prints.
// They run through the same harness as the console's fuzz target, which also
// checks the machine after every line (text cursor and area on the page, the
// drawing and visible pages with storage); the two that once wrote outside
// the screen pages run under the address sanitizer in its build.

#include <gtest/gtest.h>

#include <string>

#include "support/console_input.h"

namespace terrivox {
namespace {

using testing::RunConsoleScript;

struct Script {
  const char* fault;
  const char* lines;
  const char* printed;
};

const Script kScripts[] = {
    {"a page made after a font change takes page 0's font with its rows and text area",
     "SetScreenMode 7 0 0 1\n"
     "SetFont 16 0 1\n"
     "SetScreenMode 0 1 0 4\n"
     "LocateCursor 24 1 0 0 0 3\n"  // 12 rows of 16 pixels: row 24 is refused
     "PrintText \"\" 1\n"
     "LocateCursor 12 1 0 0 0 3\n"  // the last row
     "PrintText \"x\" 1\n"          // scrolls rows 1 to 11
     "TextCursor\n"
     "LocateCursor 13 1 0 0 0 3\n",
     "error 5: Illegal function call\n"
     "11 1 0\n"
     "error 5: Illegal function call\n"},
    {"text pages beyond the eight the screen offers are refused",
     "SetScreenMode 0 8 0 4\n"
     "PrintText \"a\" 0\n"
     "ClearScreen 0 0 0\n"
     "SetScreenMode 0 0 8 12\n"
     "SetScreenMode 0 7 0 4\n"
     "PrintText \"a\" 0\n"
     "TextCursor\n",
     "error 5: Illegal function call\n"
     "error 5: Illegal function call\n"
     "1 2 0\n"},
    {"a page number beyond the screen's is refused before any memory is taken",
     "SetScreenMode 0 2147483647 0 4\n"
     "SetFont 8 2147483647 2\n"
     "SetScreenMode 7 0 0 1\n"
     "SetScreenMode 7 0 2147483647 9\n"
     "SetFont 8 7 3\n"
     "TextCursor\n",
     "error 5: Illegal function call\n"
     "error 5: Illegal function call\n"
     "error 5: Illegal function call\n"
     "1 1 0\n"},
    {"an operation that waits while the program is paused is abandoned",
     "KeyDown 100019\n"
     "WaitSeconds 1\n"
     "PlayTone 130 10\n"
     "ReadKeys 1 0 0\n"
     "KeyDown 97\n"  // ends the pause, queues nothing
     "WaitSeconds 1\n"
     "ReadKey\n",
     "line 2: WaitSeconds waits while the program is paused (KeyDown a key to resume it)\n"
     "line 3: PlayTone waits while the program is paused (KeyDown a key to resume it)\n"
     "line 4: ReadKeys waits while the program is paused (KeyDown a key to resume it)\n"
     "\"\"\n"},
    {"an abandoned ReadKeys prints the keys it read",
     "KeyDown 97\n"
     "ReadKeys 2 0 0\n"
     "ReadKey\n"
     "KeyDown 98\n"
     "ReadKey\n",
     "\"a\" 97\n"
     "line 2: ReadKeys waits for a key, but none is queued\n"
     "\"\"\n"
     "\"b\" 98\n"},
    {"the critical dialog numbers end the program",
     "RaiseError 313\n"
     "TimerSeconds\n",
     "313\n"
     "error 313: Source and destination memory have been freed\n"
     "program ended with status 0\n"},
    {"an error below the critical dialog numbers is answered and the program goes on",
     "RaiseError 299\n"
     "NextRandom\n",
     "299\n"
     "error 299: Unprintable error\n"
     "0.7055475115776062\n"},
    {"Break ends the program", "KeyDown 100318\nNextRandom\n", "program ended with status 0\n"},
    {"Ctrl+Scroll Lock ends the program", "KeyDown 100306\nKeyDown 100302\nNextRandom\n",
     "program ended with status 0\n"},
    {"Alt+F4 ends the program", "KeyDown 100308\nKeyDown 15872\nNextRandom\n", "program ended with status 0\n"},
    {"a timer accuracy without a step count is refused",
     "TimerSeconds nan 1\n"
     "TimerSeconds 1e-300 1\n"
     "TimerSeconds inf 1\n"
     "TimerSeconds 9e-15 1\n"
     "SetClock 12:00:00.030\n"
     "TimerSeconds 0.001 1\n"
     "TimerSeconds 1e-14 1\n",
     "0\nerror 5: Illegal function call\n"
     "0\nerror 5: Illegal function call\n"
     "0\nerror 5: Illegal function call\n"
     "0\nerror 5: Illegal function call\n"
     "43200.03\n"
     "43200.03\n"},
};

TEST(ConsoleScripts, FaultsFoundByHostileInput) {
  for (const Script& script : kScripts) {
    SCOPED_TRACE(script.fault);
    EXPECT_EQ(RunConsoleScript(script.lines), script.printed);
  }
}

TEST(ConsoleScripts, NothingRunsOnceTheProgramHasEnded) {
  EXPECT_EQ(RunConsoleScript("ExitProgram\nRaiseError 11\nPlayTone 1800 4\n"), "program ended with status 0\n");
  EXPECT_EQ(RunConsoleScript("RaiseError 257\nNextRandom\n"), "program ended with status 0\n");
}

TEST(ConsoleScripts, AWaitLongerThanTheScriptsTimeStopsTheMachine) {
  // 24 days on the manual clock are legal, but a script may spend ten minutes.
  EXPECT_EQ(RunConsoleScript("WaitSeconds 2147483.647\nNextRandom\n"),
            "line 1: WaitSeconds has used up the machine's time\nprogram ended with status 0\n");
}

}  // namespace
}  // namespace terrivox

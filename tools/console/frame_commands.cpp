// Console operations of the program frame and the screen pages.

#include "console.h"
#include "display/presentation.h"
#include "frame/exit_program.h"
#include "frame/runtime_errors.h"
#include "replay/page_png.h"
#include "screen/screen_mode.h"

namespace terrivox::console {

namespace {

void DoSetScreenMode(const Line& line, std::string&) {
  // Int and Mask throw UsageError for a value outside their ranges before SetScreenMode runs.
  SetScreenMode(line.Int(0), line.Int(1), line.Int(2), line.Mask(3));
}

void DoClearScreen(const Line& line, std::string&) { ClearScreen(line.Int(0), line.Int(1), line.Mask(2)); }

void DoHideKeyLegend(const Line&, std::string&) { HideKeyLegend(); }

void DoSetFullScreen(const Line& line, std::string&) { SetFullScreen(line.Int(0), line.Int(1)); }

// The number RaiseError returns is printed on a line of its own.
void DoRaiseError(const Line& line, std::string& output) { output = FormatNumber(RaiseError(line.Int(0))) + "\n"; }

void DoExitProgram(const Line&, std::string&) { ExitProgram(); }

void DoSavePage(const Line& line, std::string&) {
  std::string problem;
  // A failed save becomes a usage error, so the interpreter prints it with the line number and
  // goes on.
  if (!SavePagePng(line.Word(0), &problem)) throw UsageError{"SavePage: " + problem};
}

void DoDim(const Line& line, std::string&) {
  const std::int32_t count = line.Int(1);
  // At most 16777216 elements of 4 bytes, 64 MiB per array.
  if (count < 0 || count > 16'777'216) throw UsageError{"Dim: the count must be from 0 to 16777216"};
  // operator[] makes the array when the name is new; for an existing name, assign resizes it and
  // sets every element to zero.
  line.arrays()[line.Word(0)].assign(static_cast<std::size_t>(count), 0);
}

}  // namespace

// Register replaces any entry of the same name.
void RegisterFrameCommands(CommandTable& table) {
  Register(table, {"SetScreenMode", "MODE ACTIVE VISIBLE GIVEN", DoSetScreenMode});
  Register(table, {"ClearScreen", "KIND COLOR GIVEN", DoClearScreen});
  Register(table, {"HideKeyLegend", "", DoHideKeyLegend});
  Register(table, {"SetFullScreen", "METHOD FLAGS", DoSetFullScreen});
  Register(table, {"RaiseError", "NUMBER", DoRaiseError});
  Register(table, {"ExitProgram", "", DoExitProgram});
  Register(table, {"SavePage", "FILE", DoSavePage});
  Register(table, {"Dim", "NAME COUNT", DoDim});
}

}  // namespace terrivox::console

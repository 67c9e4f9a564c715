/*
 * Runs console scripts line by line on a headless machine. RunConsoleScript uses one shared
 * command table in which the SavePage and SaveSound handlers are wrapped by Confined. The wrapper
 * writes only into a scratch folder and deletes the file as soon as the command returns. After
 * each line CheckMachine tests the screen state and aborts on the first broken rule.
 * RunOnFreshConsole adds the game and replay commands, keeps the file commands unwrapped and
 * checks nothing between lines. Both feed the script through RunLines.
 */
#include "console_input.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "console.h"
#include "frame/runtime_errors.h"
#include "headless/headless_machine.h"
#include "interpreter.h"
#include "screen/screen_image.h"
#include "screen/text_output.h"

namespace terrivox::testing {

namespace {

[[noreturn]] void Violated(std::size_t line, const char* what) {
  std::fprintf(stderr, "console script, line %zu: %s\n", line, what);
  std::abort();
}

// What must hold after every line of a script that has not ended the program.
void CheckMachine(std::size_t line) {
  if (ErrorPending()) Violated(line, "an error is left pending");
  const ScreenImage& page = DrawingPage();
  if (page.inUse == 0 || page.pixels == nullptr) Violated(line, "the drawing page has no storage");
  if (VisiblePage() == nullptr || VisiblePage()->pixels == nullptr)
    Violated(line, "the visible page has no storage");
  const TextGrid grid = TextGridOf(page);
  // Text rows count from 1, and the text area must fit within the page's grid rows.
  if (page.viewTop < 1 || page.viewTop > page.viewBottom || page.viewBottom > grid.rows) {
    Violated(line, "the text area lies outside the page");
  }
  // Cursor row and column are 1-based and must stay within the grid.
  if (page.cursorRow < 1 || page.cursorRow > grid.rows || page.cursorColumn < 1 ||
      page.cursorColumn > grid.columns) {
    Violated(line, "the text cursor lies outside the page");
  }
}

// The operations that write files get their file name's last part only,
// in a scratch folder of their own, and the file goes again at once: a
// script never writes anywhere else.
console::Handler savePage = nullptr;
// These hold the registered handlers and are set when Commands() first builds the table. Confined
// is only reached through that table, so they are never null when called.
console::Handler saveSound = nullptr;

// Made on first use, removed (empty) at the end of the process.
struct Scratch {
  Scratch() {
    // mkdtemp replaces the XXXXXX in place with a unique suffix.
    char name[] = "/tmp/terrivox-console-script-XXXXXX";
    if (mkdtemp(name) == nullptr) Violated(0, "no scratch folder can be made");
    folder = name;
  }
  // rmdir removes only an empty folder. That holds here because Confined removes every file it
  // lets a handler write.
  ~Scratch() { rmdir(folder.c_str()); }
  std::string folder;
};

const std::string& ScratchFolder() {
  // A function-local static, made once on first call and destroyed at process exit.
  static const Scratch scratch;
  return scratch.folder;
}

void Confined(console::Handler handler, const console::Line& line, std::string& output) {
  // With no argument, or a numeric one, the original handler sees the line unchanged so that it
  // prints its usage message.
  if (!line.has(0) || line.Kind(0) == console::Argument::Kind::Number) {
    handler(line, output);  // refused with its usage message
    return;
  }
  // Capped at 40 characters. Replacing '/' keeps the path inside the scratch folder, so "../x"
  // becomes ".._x".
  std::string name = line.Word(0).substr(0, 40);
  for (char& c : name) {
    if (c == '/' || c == '\0') c = '_';
  }
  // assign(1, '_'), not = "_": GCC 12 at -O3 reports a false overflow
  // (-Wstringop-overflow) inside std::string for the copy of "_".
  if (name.empty() || name == "." || name == "..") name.assign(1, '_');
  const std::string path = ScratchFolder() + "/" + name;
  // Only the confined path is passed on, so any further arguments of the line are dropped.
  std::vector<console::Argument> arguments{{console::Argument::Kind::Word, 0, path}};
  const console::Line confined(line.name(), std::move(arguments), line.arrays());
  try {
    // On a throw, the file is removed before rethrowing, so no file outlives the command either
    // way.
    handler(confined, output);
  } catch (...) {
    std::remove(path.c_str());
    throw;
  }
  std::remove(path.c_str());
}

void ConfinedSavePage(const console::Line& line, std::string& output) { Confined(savePage, line, output); }
void ConfinedSaveSound(const console::Line& line, std::string& output) { Confined(saveSound, line, output); }

const console::CommandTable& Commands() {
  // The lambda runs once. It keeps the registered handlers and then puts the wrappers in their
  // place. at() throws if either command was not registered.
  static const console::CommandTable table = [] {
    console::CommandTable commands;
    console::RegisterMachineCommands(commands);
    savePage = commands.at("SavePage").handler;
    saveSound = commands.at("SaveSound").handler;
    commands.at("SavePage").handler = ConfinedSavePage;
    commands.at("SaveSound").handler = ConfinedSaveSound;
    return commands;
  }();
  return table;
}

}  // namespace

std::string RunConsoleScript(std::string_view script) {
  std::ostringstream printed;
  {
    HeadlessMachine machine;
    machine.AdoptCallingThread();
    // Caps the manual-clock time the script's sleeps may use in total.
    machine.platform().SetSleepBudget(kScriptTimeBudgetMilliseconds);
    console::SetConsoleMachine(&machine);
    console::Interpreter interpreter(machine, Commands());
    RunLines(interpreter, script, printed, CheckMachine);
    // Cleared while the machine still exists, so the console never keeps a pointer to a destroyed
    // machine.
    console::SetConsoleMachine(nullptr);
  }
  return printed.str();
}

std::string RunOnFreshConsole(std::string_view script, const std::function<void(std::ostream&)>& atEnd) {
  std::ostringstream out;
  HeadlessMachine machine;
  machine.AdoptCallingThread();
  console::SetConsoleMachine(&machine);
  console::CommandTable commands;
  console::RegisterMachineCommands(commands);
  console::RegisterGameCommands(commands);
  console::RegisterReplayCommands(commands);
  {
    console::Interpreter interpreter(machine, commands);
    RunLines(interpreter, script, out);
  }
  if (atEnd) atEnd(out);
  console::SetConsoleMachine(nullptr);
  return out.str();
}

void RunLines(console::Interpreter& interpreter, std::string_view script, std::ostream& out,
              const std::function<void(std::size_t)>& afterLine) {
  std::size_t line = 0;
  while (!script.empty()) {
    const std::size_t end = script.find('\n');
    const std::string_view text = script.substr(0, end);
    // With no newline left, the rest is the last line. A trailing newline leaves an empty script,
    // so "a\nb\n" runs two lines, not three.
    script = end == std::string_view::npos ? std::string_view() : script.substr(end + 1);
    ++line;
    // A line that ends the console stops the loop before afterLine is called for it.
    if (!interpreter.RunLine(text, out)) break;
    if (afterLine) afterLine(line);
  }
}

}  // namespace terrivox::testing

// terrivox-console: reads runtime operations from standard input, one per
// line, and runs them on a headless machine. See the README for the syntax.

#include <iostream>
#include <string>

#include "console.h"
#include "headless/headless_machine.h"
#include "interpreter.h"

using namespace terrivox;
using namespace terrivox::console;

int main() {
  HeadlessMachine machine;
  machine.AdoptCallingThread();
  SetConsoleMachine(&machine);

  CommandTable table;
  RegisterMachineCommands(table);
  RegisterGameCommands(table);
  RegisterReplayCommands(table);
  RegisterNetCommands(table);

  Interpreter interpreter(machine, table);
  std::string text;
  while (std::getline(std::cin, text)) {
    // Each answer as soon as its line has run, also into a pipe: a program
    // may drive the console line by line.
    const bool goesOn = interpreter.RunLine(text, std::cout);
    std::cout.flush();
    if (!goesOn) break;
  }
  return 0;
}

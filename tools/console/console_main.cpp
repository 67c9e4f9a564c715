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
    const bool goOn = interpreter.RunLine(text, std::cout);
    // Each answer as soon as its line has run, also into a pipe: a program
    // can drive the console line by line.
    std::cout.flush();
    if (!goOn) break;
  }
  return 0;
}

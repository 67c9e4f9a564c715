// Console operations of the keyboard and the emulated low memory.
//
// ReadKey and ReadKeys print the text they return in double quotes, with
// every character outside printable ASCII written as \xNN, followed by the
// decimal code of each character: an up arrow from ReadKey prints
// "\x00H" 0 72, the letter a prints "a" 97, nothing prints "".

#include <cstdio>

#include "console.h"
#include "display/key_down_up.h"
#include "display/key_queue.h"
#include "display/read_keys.h"
#include "frame/low_memory.h"
#include "platform/thread_unwind.h"

namespace terrivox::console {

namespace {

std::string DescribeKeys(const std::string& keys) {
  std::string quoted = "\"";
  std::string codes;
  for (char c : keys) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code < 127 && c != '"' && c != '\\') {
      quoted += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", code);
      quoted += escape;
    }
    // Two appends: GCC 12 reports a false overlap (-Wrestrict) inside
    // std::string for " " + std::to_string(code) at -O3.
    codes += ' ';
    codes += std::to_string(code);
  }
  return quoted + "\"" + codes + "\n";
}

void DoSetSegment(const Line& line, std::string&) { SetSegment(line.Int(0), line.Mask(1)); }

void DoPeekByte(const Line& line, std::string& output) { output = FormatNumber(PeekByte(line.Int(0))) + "\n"; }

void DoPokeByte(const Line& line, std::string&) { PokeByte(line.Int(0), line.Int(1)); }

void DoReadKey(const Line&, std::string& output) { output = DescribeKeys(ReadKey()); }

void DoReadKeys(const Line& line, std::string& output) {
  try {
    output = DescribeKeys(ReadKeys(line.Int(0), line.Int(1), line.Mask(2)));
  } catch (const ThreadUnwind& unwind) {
    // The wait is given up (no key can come): the keys read so far are
    // printed before the message, not lost.
    if (!unwind.keysRead.empty()) output = DescribeKeys(unwind.keysRead);
    throw;
  }
}

KeyCode Code(const Line& line) {
  const double value = line.Number(0);
  if (!(value >= 0 && value <= 4'294'967'295.0)) {
    throw UsageError{std::string(line.name()) + ": CODE must be from 0 to 4294967295"};
  }
  return static_cast<KeyCode>(value);
}

void DoKeyDown(const Line& line, std::string&) { KeyDown(Code(line)); }

void DoKeyUp(const Line& line, std::string&) { KeyUp(Code(line)); }

}  // namespace

void RegisterKeyboardCommands(CommandTable& table) {
  Register(table, {"SetSegment", "SEGMENT GIVEN", DoSetSegment});
  Register(table, {"PeekByte", "OFFSET", DoPeekByte});
  Register(table, {"PokeByte", "OFFSET VALUE", DoPokeByte});
  Register(table, {"ReadKey", "", DoReadKey});
  Register(table, {"ReadKeys", "COUNT FILE GIVEN", DoReadKeys});
  Register(table, {"KeyDown", "CODE", DoKeyDown});
  Register(table, {"KeyUp", "CODE", DoKeyUp});
}

}  // namespace terrivox::console

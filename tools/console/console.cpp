/*
 * Turns a console line into an operation name and typed arguments, and gives handlers checked
 * access to them. ParseLine splits the text into a name and Argument values, and Line wraps them
 * with the interpreter's ArrayStore. Each accessor throws UsageError with a message that numbers
 * the argument from 1 when it is missing or of the wrong kind. The machine that handlers run on is
 * held in one file-level pointer, which SetConsoleMachine must fill before ConsoleMachine is first
 * called. FormatNumber prints results in the shortest form that reads back as the same double.
 */
#include "console.h"

#include "headless/headless_machine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace terrivox::console {

namespace {

// The index counts from zero but messages count from one: a missing index 0 reads "argument 1 is
// missing".
const Argument& At(const std::vector<Argument>& arguments, std::size_t index, std::string_view name) {
  if (index >= arguments.size()) {
    throw UsageError{std::string(name) + ": argument " + std::to_string(index + 1) + " is missing"};
  }
  return arguments[index];
}

}  // namespace

double Line::Number(std::size_t index) const {
  const Argument& argument = At(arguments_, index, name_);
  if (argument.kind != Argument::Kind::Number) {
    throw UsageError{name_ + ": argument " + std::to_string(index + 1) + " must be a number"};
  }
  return argument.number;
}

std::int32_t Line::Int(std::size_t index) const {
  const double value = Number(index);
  // The negated test also turns NaN away, since NaN fails both comparisons; the cast then
  // truncates toward zero, so 2.9 gives 2 and -2.9 gives -2.
  if (!(value >= -2147483648.0 && value <= 2147483647.0)) {
    throw UsageError{name_ + ": argument " + std::to_string(index + 1) + " is out of range"};
  }
  return static_cast<std::int32_t>(value);
}

std::uint32_t Line::Mask(std::size_t index) const {
  const double value = Number(index);
  // As in Int, but for the unsigned 32-bit range; NaN and negatives get the one mask message.
  if (!(value >= 0 && value <= 4294967295.0)) {
    throw UsageError{name_ + ": the given mask must be from 0 to 4294967295"};
  }
  return static_cast<std::uint32_t>(value);
}

const std::string& Line::Text(std::size_t index) const {
  const Argument& argument = At(arguments_, index, name_);
  if (argument.kind != Argument::Kind::Text) {
    throw UsageError{name_ + ": argument " + std::to_string(index + 1) + " must be a text in double quotes"};
  }
  return argument.text;
}

const std::string& Line::Word(std::size_t index) const {
  const Argument& argument = At(arguments_, index, name_);
  // A quoted text is accepted as a name too; only a number is refused.
  if (argument.kind == Argument::Kind::Number) {
    throw UsageError{name_ + ": argument " + std::to_string(index + 1) + " must be a name"};
  }
  return argument.text;
}

std::vector<std::uint32_t>& Line::Array(std::size_t index) const {
  const std::string& name = Word(index);
  // arrays_ refers to the interpreter's store, so a handler may change the array returned here
  // even though the method is const.
  auto found = arrays_.find(name);
  if (found == arrays_.end()) throw UsageError{name_ + ": no array named " + name + " (make one with Dim)"};
  return found->second;
}

Argument::Kind Line::Kind(std::size_t index) const { return At(arguments_, index, name_).kind; }

// For a number this is the word as typed, so "1.50" comes back as written rather than as 1.5.
const std::string& Line::Written(std::size_t index) const { return At(arguments_, index, name_).text; }

namespace {
HeadlessMachine* consoleMachine = nullptr;
}  // namespace

HeadlessMachine& ConsoleMachine() {
  // Ends the process at once when no machine has been set.
  if (consoleMachine == nullptr) std::abort();  // main sets it before the first line
  return *consoleMachine;
}

HeadlessPlatform& ConsolePlatform() { return ConsoleMachine().platform(); }

void SetConsoleMachine(HeadlessMachine* machine) { consoleMachine = machine; }

// A later command with the same name replaces the earlier one.
void Register(CommandTable& table, const Command& command) { table[command.name] = command; }

std::string FormatNumber(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buffer[64];
  // Whole values below 10^15 print without a point: 3.0 prints "3" and -42.0 prints "-42".
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    std::snprintf(buffer, sizeof(buffer), "%.0f", value);
    return buffer;
  }
  // The 17-digit form is kept as the fallback when no shorter precision reads back exactly.
  std::snprintf(buffer, sizeof(buffer), "%.17g", value);
  // The shortest form that reads back as the same double.
  for (int precision = 1; precision <= 17; ++precision) {
    char shorter[64];
    std::snprintf(shorter, sizeof(shorter), "%.*g", precision, value);
    // For 0.1, precision 1 already gives "0.1", where %.17g would give 0.10000000000000001.
    if (std::strtod(shorter, nullptr) == value) return shorter;
  }
  return buffer;
}

bool ParseLine(std::string_view text, std::string* name, std::vector<Argument>* arguments, std::string* problem) {
  arguments->clear();
  name->clear();
  std::size_t at = 0;
  // Tabs and carriage returns count as spaces, so a line ending in \r\n leaves no stray \r on its
  // last argument.
  auto skipSpaces = [&] {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r')) ++at;
  };
  skipSpaces();
  // The name is the first run of non-space characters; it stays empty for a blank line, which
  // still parses.
  while (at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != '\r') {
    name->push_back(text[at++]);
  }
  for (;;) {
    skipSpaces();
    if (at >= text.size()) break;
    if (text[at] == '"') {
      // A text: everything up to the closing quote; "" stands for one quote.
      std::string value;
      ++at;
      bool closed = false;
      while (at < text.size()) {
        if (text[at] == '"') {
          // A doubled quote inside a text gives one quote: "a""b" becomes a"b.
          if (at + 1 < text.size() && text[at + 1] == '"') {
            value.push_back('"');
            at += 2;
            continue;
          }
          ++at;
          closed = true;
          break;
        }
        value.push_back(text[at++]);
      }
      if (!closed) {
        *problem = "a text has no closing double quote";
        return false;
      }
      arguments->push_back({Argument::Kind::Text, 0, value});
      continue;
    }
    std::string word;
    while (at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != '\r') {
      word.push_back(text[at++]);
    }
    char* end = nullptr;
    // strtod must consume the whole word: "12" is a number and "12x" is not; strtod also takes
    // words such as inf, nan or 0x10 as numbers.
    const double value = std::strtod(word.c_str(), &end);
    if (end != word.c_str() && *end == '\0') {
      arguments->push_back({Argument::Kind::Number, value, word});
    } else if (word.find(':') == std::string::npos &&  // a time of day such as 12:00:00.030 is a word
               (word[0] == '-' || word[0] == '+' || word[0] == '.' || (word[0] >= '0' && word[0] <= '9'))) {
      *problem = "'" + word + "' is not a number";
      // A word that starts like a number but does not fully parse, such as 1.2.3 or -x, fails the
      // whole line.
      return false;
    } else {
      // Any other word, such as a name or a file, stays a Word argument.
      arguments->push_back({Argument::Kind::Word, 0, word});
    }
  }
  return true;
}

}  // namespace terrivox::console

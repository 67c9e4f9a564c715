// Console operations of random numbers, the timer, timed waits and
// formatted numbers, and SetClock for the machine's time of day.

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "console.h"
#include "headless/machine_clock.h"
#include "numbers/format_using.h"
#include "numbers/random_numbers.h"
#include "numbers/timer_seconds.h"
#include "numbers/wait_seconds.h"

namespace terrivox::console {

namespace {

// Both arguments are optional and default to 0, so a bare TimerSeconds calls TimerSeconds(0, 0).
void DoTimerSeconds(const Line& line, std::string& output) {
  const double accuracy = line.has(0) ? line.Number(0) : 0;
  const std::uint32_t given = line.has(1) ? line.Mask(1) : 0;
  output = FormatNumber(TimerSeconds(accuracy, given)) + "\n";
}

void DoSeedRandom(const Line& line, std::string&) {
  const std::uint32_t form = line.Mask(1);
  // Only the two built forms reach SeedRandom; any other FORM is refused before the random state
  // is touched.
  if (form != kSeedValueGiven && form != kSeedReset) {
    throw UsageError{"SeedRandom: FORM is 1 (value given) or 2 (reset); the prompted form is not built"};
  }
  SeedRandom(line.Number(0), form);
}

void DoNextRandom(const Line& line, std::string& output) {
  // N defaults to 0 when absent and is narrowed to float, so digits beyond single precision are
  // lost before NextRandom sees them.
  const auto n = static_cast<float>(line.has(0) ? line.Number(0) : 0);
  const std::uint32_t given = line.has(1) ? line.Mask(1) : 0;
  output = FormatNumber(NextRandom(n, given)) + "\n";
}

void DoWaitSeconds(const Line& line, std::string&) { WaitSeconds(line.Number(0)); }

// The value in the form the TYPE word names, from the argument's own text so
// that 64-bit integers and extended values keep all their digits.
std::int32_t FormatValue(const Line& line, std::int32_t position, std::string& text) {
  const std::string_view picture = line.Text(0);
  // A quoted value is formatted as text, and any TYPE word is then ignored.
  if (line.Kind(1) == Argument::Kind::Text) {
    return FormatUsing(picture, std::string_view(line.Text(1)), position, text);
  }
  const double number = line.Number(1);
  // The written text is kept beside the double so that Extended and the 64-bit types are parsed
  // from all the digits typed, not from the rounded double.
  const std::string& written = line.Written(1);
  // Without a TYPE word the number is rounded to float before formatting.
  const std::string type = line.has(3) ? line.Word(3) : "Single";
  if (type == "Single") return FormatUsing(picture, static_cast<float>(number), position, text);
  if (type == "Double") return FormatUsing(picture, number, position, text);
  if (type == "Extended") return FormatUsing(picture, std::strtold(written.c_str(), nullptr), position, text);
  if (type == "Integer" || type == "Unsigned") {
    // strtoll and strtoull set ERANGE on overflow but never clear errno, so it is cleared first;
    // requiring *end to be '\0' also refuses trailing text, so "12.5" stops at the '.' and is
    // refused.
    errno = 0;
    char* end = nullptr;
    if (type == "Integer") {
      const std::int64_t value = std::strtoll(written.c_str(), &end, 10);
      if (errno == 0 && *end == '\0') return FormatUsing(picture, value, position, text);
    } else if (written[0] != '-') {
      const std::uint64_t value = std::strtoull(written.c_str(), &end, 10);
      if (errno == 0 && *end == '\0') return FormatUsing(picture, value, position, text);
    }
    throw UsageError{"FormatUsing: '" + written + "' is not a 64-bit " +
                     (type == "Integer" ? "signed" : "unsigned") + " integer"};
  }
  throw UsageError{"FormatUsing: TYPE is Single, Double, Extended, Integer or Unsigned"};
}

void DoFormatUsing(const Line& line, std::string& output) {
  // POSITION defaults to 0; FormatValue answers the next position, which is printed on its own
  // line after the quoted text.
  const std::int32_t position = line.has(2) ? line.Int(2) : 0;
  std::string text;
  const std::int32_t next = FormatValue(line, position, text);
  output = "\"" + text + "\"\n" + std::to_string(next) + "\n";
}

void DoSetClock(const Line& line, std::string&) {
  const std::string& time = line.Word(0);
  int hours = 0, minutes = 0, seconds = 0, milliseconds = 0, length = 0;
  // %n stores the characters consumed, so the checks need all four fields, the whole text read and
  // exactly 12 characters, which forces two-digit fields and three-digit milliseconds;
  // "7:05:00.000" has 11 and is refused. %3d reads at most three digits, so milliseconds need no
  // upper bound.
  if (std::sscanf(time.c_str(), "%2d:%2d:%2d.%3d%n", &hours, &minutes, &seconds, &milliseconds, &length) != 4 ||
      static_cast<std::size_t>(length) != time.size() || time.size() != 12 || hours > 23 || minutes > 59 ||
      seconds > 59 || hours < 0 || minutes < 0 || seconds < 0 || milliseconds < 0) {
    throw UsageError{"SetClock: the time is HH:MM:SS.mmm, from 00:00:00.000 to 23:59:59.999"};
  }
  SetMachineTimeOfDay(ConsolePlatform(), hours, minutes, seconds, milliseconds);
}

}  // namespace

void RegisterNumberCommands(CommandTable& table) {
  // Square brackets mark arguments the handler defaults through has() when they are absent.
  Register(table, {"TimerSeconds", "[ACCURACY GIVEN]", DoTimerSeconds});
  Register(table, {"SeedRandom", "SEED FORM (1 value given, 2 reset)", DoSeedRandom});
  Register(table, {"NextRandom", "[N GIVEN]", DoNextRandom});
  Register(table, {"WaitSeconds", "SECONDS", DoWaitSeconds});
  Register(table,
           {"FormatUsing", "\"PICTURE\" VALUE|\"TEXT\" [POSITION [Single|Double|Extended|Integer|Unsigned]]",
            DoFormatUsing});
  Register(table, {"SetClock", "HH:MM:SS.mmm", DoSetClock});
}

}  // namespace terrivox::console

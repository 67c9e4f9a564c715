#pragma once
// The replay reader's harness, shared by its fuzz target and the unit test
// that replays the fuzz corpus: parses a file's bytes and aborts, with a
// message, on an answer no file may get (an accepted file with an event the
// reader must refuse, or one that reads differently once written again; a
// refusal without a message naming its line; a line left out as cut that was
// not the unbroken last line of a file without its end line).

#include <string_view>

namespace terrivox::testing {

void CheckReplayReading(std::string_view bytes);

}  // namespace terrivox::testing

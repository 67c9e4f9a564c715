#pragma once
// The formatted print of one value: format it, then print the text at the
// cursor with a line break.

#include <string_view>

namespace terrivox {

// When the formatting raises an error, the text made so far is printed
// without a line break, with the error held aside while printing and put
// back afterwards for the statement check to report.
void PrintUsing(std::string_view picture, float value);

}  // namespace terrivox

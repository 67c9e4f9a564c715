#pragma once
// A blocking wait in 9 ms slices, with a statement check after each slice
// so that a pause or the shutdown is honoured during a long wait.

#include <functional>

namespace terrivox {

void WaitSeconds(double seconds);

// The same wait, running `afterSlice` after each 9 ms slice and its
// statement check (a long tone tops up its queue there).
void WaitSeconds(double seconds, const std::function<void()>& afterSlice);

}  // namespace terrivox

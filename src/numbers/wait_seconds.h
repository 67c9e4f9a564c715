#pragma once
// A blocking wait in 9 ms slices, with a statement check after each slice
// so that a pause or the shutdown is honoured during a long wait.

namespace terrivox {

void WaitSeconds(double seconds);

}  // namespace terrivox

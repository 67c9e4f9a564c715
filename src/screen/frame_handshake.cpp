#include "screen/frame_handshake.h"

namespace terrivox {

std::atomic<std::int32_t> ModeChangeRequest{kModeChangeIdle};
std::atomic<std::int32_t> HaveFrame{0};

}  // namespace terrivox

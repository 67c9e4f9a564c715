/*
 * Defines the record holding the mode-change handshake and the have-frame flag.
 */
#include "screen/frame_handshake.h"

namespace terrivox {

MachineRecord<FrameHandshakeCells> FrameHandshakeRecord;

}  // namespace terrivox

#pragma once
// The keyboard as the runtime's threads see it: start-up state and lock keys
// (lock_keys.h), key events (key_down_up.h), the flag bytes
// (keyboard_flags.h), the program's reads (key_queue.h, read_keys.h) and the
// window callbacks (keyboard_callbacks.h).

#include "display/key_down_up.h"
#include "display/key_queue.h"
#include "display/keyboard_callbacks.h"
#include "display/keyboard_flags.h"
#include "display/lock_keys.h"
#include "display/read_keys.h"

#pragma once
// The desktop program's network game (--host, --join): the connection made
// before the window opens (the joining side) or while the window shows the
// waiting page (the host), then the game with the network session in
// charge of its inputs (netplay/net_session.h).

#include <iosfwd>

#include "desktop/options.h"
#include "platform/platform.h"
#include "runtime/runtime_threads.h"

namespace terrivox {

// Before the runtime starts: the host listens and prints the code and the
// port (the page shows them too, once the game's screen is up); the joining
// side joins. Answers -1 to go on, or the exit status when it cannot (a
// line on `errors` says why).
int PrepareNetworkGame(const Options& options, std::ostream& out, std::ostream& errors);

// The platform the network game runs on: the desktop's, with the session's
// hooks at the key waits and at the process's end.
Platform& NetworkGamePlatform(Platform& desktop);

// The program routine of the network game: the waiting page until the
// other player is in (the host), the session, then `game`.
ProgramRoutine NetworkGameRoutine(ProgramRoutine game);

}  // namespace terrivox

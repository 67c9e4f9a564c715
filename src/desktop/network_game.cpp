#include "desktop/network_game.h"

#include <memory>
#include <ostream>
#include <string>

#include "display/typed_keys.h"
#include "frame/run_state.h"
#include "frame/statement_check.h"
#include "game/start_game.h"
#include "netplay/net_session.h"
#include "netplay/netplay_platform.h"
#include "netplay/peer_link.h"
#include "screen/draw_line.h"
#include "screen/text_output.h"

namespace terrivox {

namespace {

using namespace std::chrono_literals;

// The game of this process: made before the threads start, used by the
// program thread.
struct NetworkGame {
  netplay::Seat seat = netplay::Seat::Host;
  netplay::JoinCode code{};
  std::uint16_t port = 0;
  std::unique_ptr<netplay::HostListener> listener;
  std::unique_ptr<netplay::PeerLink> link;
  std::unique_ptr<netplay::NetSession> session;
  ProgramRoutine game = nullptr;
};
NetworkGame& Net() {
  static NetworkGame game;
  return game;
}

// Which side this machine's person plays: the host plays Green, the
// joining machine Red, in every battle (who moves first is drawn anew).
const char* YouPlayText(netplay::Seat seat) {
  return seat == netplay::Seat::Host ? "You play Green." : "You play Red.";
}

// --- The host's waiting page, in the game's font and colours ---

void PrintCentred(std::int32_t row, const std::string& text) {
  const auto column = static_cast<std::int32_t>((40 - text.size()) / 2 + 1);
  LocateCursor(row, column, 0, 0, 0, kCursorRowGiven | kCursorColumnGiven);
  PrintText(text, true);
}

// The time a connection has for its hello, in whole seconds.
std::string HelloSeconds() {
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(netplay::Timeouts{}.hello).count());
}

void DrawWaitingPage() {
  const NetworkGame& net = Net();
  const std::string code = netplay::FormatJoinCode(net.code);
  const std::string port = std::to_string(net.port);
  OpenGameScreen();
  PrintCentred(6, "Waiting for the other player");
  PrintCentred(8, YouPlayText(net.seat));
  PrintCentred(10, "Join code: " + code);
  PrintCentred(12, "Port: " + port);
  PrintCentred(16, "The other player starts:");
  PrintCentred(18, "terrivox --join HOST:" + port + " " + code);
  PrintCentred(21, "A wrong code slows its sender down;");
  PrintCentred(22, "a connection closes unless it gives");
  PrintCentred(23, "a code within " + HelloSeconds() + " seconds.");
  DrawLine(0, 0, 319, 199, 12, kBoxOutlineKind, 0, kLineFirstPointGiven | kLineColorGiven);
}

// The person's keys wait with the game: none reaches the title early.
bool NoKeyYet(KeyCode) { return false; }

netplay::SessionOwner DesktopOwner() {
  return {[](const std::string& text) { ThePlatform().ShowMessageBox("Alert", text, DialogButtons::Ok); },
          [] {
            RequestEnd();
            WakeProgramThread();
          },
          [] { WakeProgramThread(); }};
}

// Waits at the waiting page, ready for a pause or the program's end,
// until the other player is in.
void WaitForThePlayer() {
  NetworkGame& net = Net();
  while (net.listener->WaitForPlayer(50ms, &net.link) != netplay::HostListener::Wait::Joined) StatementCheck(0);
  net.listener.reset();
}

void RunNetworkGame() {
  NetworkGame& net = Net();
  InstallPersonKeyGate(NoKeyYet);
  if (net.seat == netplay::Seat::Host) {
    DrawWaitingPage();
    WaitForThePlayer();
  }
  net.session = std::make_unique<netplay::NetSession>(net.seat, std::move(net.link), DesktopOwner());
  net.session->Start();
  net.game();
}

}  // namespace

int PrepareNetworkGame(const Options& options, std::ostream& out, std::ostream& errors) {
  NetworkGame& net = Net();
  std::string problem;
  if (options.network == NetworkRole::Host) {
    net.seat = netplay::Seat::Host;
    if (!netplay::NewJoinCode(&net.code, &problem)) {
      errors << "terrivox: " << problem << std::endl;
      return 1;
    }
    net.listener = netplay::HostListener::Listen(
        options.port, net.code, TERRIVOX_VERSION, {}, [&out](std::string_view line) { out << line << std::endl; },
        &problem);
    if (!net.listener) {
      errors << "terrivox: " << problem << std::endl;
      return 1;
    }
    net.port = net.listener->port();
    out << "Waiting for the other player\njoin code: " << netplay::FormatJoinCode(net.code)
        << "\nport: " << net.port
        << "\nA wrong code slows its sender down; a connection closes unless it gives a code within "
        << HelloSeconds() << " seconds.\n"
        << YouPlayText(net.seat) << std::endl;
    return -1;
  }
  net.seat = netplay::Seat::Joiner;
  netplay::JoinCode code{};
  netplay::ParseJoinCode(options.joinCode, &code);  // checked with the options
  net.link = netplay::JoinHost(options.joinHost, options.port, code, TERRIVOX_VERSION, {}, &problem);
  if (!net.link) {
    errors << "terrivox: cannot join " << options.joinHost << ":" << options.port << ": " << problem << std::endl;
    return 1;
  }
  out << "joined the game at " << net.link->peerName() << "\n" << YouPlayText(net.seat) << std::endl;
  return -1;
}

Platform& NetworkGamePlatform(Platform& desktop) {
  static netplay::NetplayPlatform platform(desktop);
  return platform;
}

ProgramRoutine NetworkGameRoutine(ProgramRoutine game) {
  Net().game = game;
  return RunNetworkGame;
}

}  // namespace terrivox

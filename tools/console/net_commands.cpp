// Console operations of a network game: Host and Join start the game on
// this headless machine with the other machine's program over TCP, so that
// two consoles in two processes play one game. Type and Press then stand
// for the person at this machine's keyboard: a key reaches the game only
// while this machine is the source of its inputs. The other machine's
// inputs are played whenever this console runs the game (Type, Press,
// NetWait), up to the next key wait with nothing to play. NetStatus and
// NetTurns show where the game stands and every turn start's page hash.
//
// When the other machine leaves (or the two disagree), the console prints
// the "Alert" box's text and ends as the program does, with status 0.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "console.h"
#include "game/game_view.h"
#include "headless/headless_machine.h"
#include "netplay/net_session.h"
#include "netplay/netplay_platform.h"
#include "netplay/peer_link.h"

#ifndef TERRIVOX_VERSION
#define TERRIVOX_VERSION "unknown"
#endif

namespace terrivox::console {

namespace {

using namespace std::chrono_literals;

// The network game of this console process: at most one, for the process's
// whole life (the machine's records may be reset, the connection is not).
struct NetGame {
  std::unique_ptr<netplay::NetplayPlatform> platform;
  std::unique_ptr<netplay::NetSession> session;
};
NetGame& Net() {
  static NetGame game;
  return game;
}

constexpr auto kPlayerWait = 120s;  // Host waits this long for the other player
constexpr auto kInputWait = 20s;    // NetWait waits this long for the inputs

void Say(const std::string& line) { std::cout << line << std::endl; }

netplay::SessionOwner ConsoleOwner() {
  return {[](const std::string& text) { Say("Alert: " + text); },
          [] {
            // Said and flushed line by line; the console's own thread may
            // be waiting for its next line, holding the input stream.
            Say("program ended with status 0");
            std::_Exit(0);
          },
          nullptr};
}

void RequireNoNetGame(std::string_view name) {
  RequireNoGame(name);
  if (Net().session) throw UsageError{std::string(name) + ": this console has played its network game"};
}

netplay::NetSession& Session(std::string_view name) {
  if (!Net().session) throw UsageError{std::string(name) + ": no network game (start one with Host or Join)"};
  return *Net().session;
}

void StartNetGame(netplay::Seat seat, std::unique_ptr<netplay::PeerLink> link, std::string_view name) {
  NetGame& net = Net();
  net.platform = std::make_unique<netplay::NetplayPlatform>(ConsoleMachine().platform());
  InstallPlatform(net.platform.get());
  net.session = std::make_unique<netplay::NetSession>(seat, std::move(link), ConsoleOwner());
  net.session->Start();
  FollowGameHalt(StartConsoleGame(), name);
  FollowGameHalt(NetPump(), name);
}

void DoHost(const Line& line, std::string&) {
  RequireNoNetGame("Host");
  const std::int32_t port = line.Int(0);
  if (port < 0 || port > 65535) throw UsageError{"Host: the port must be 0 (any free one) to 65535"};
  netplay::JoinCode code{};
  std::string problem;
  if (!netplay::NewJoinCode(&code, &problem)) throw UsageError{"Host: " + problem};
  auto listener = netplay::HostListener::Listen(
      static_cast<std::uint16_t>(port), code, TERRIVOX_VERSION, {},
      [](std::string_view said) { Say("host: " + std::string(said)); }, &problem);
  if (!listener) throw UsageError{"Host: " + problem};
  Say("join code: " + netplay::FormatJoinCode(code));
  Say("port: " + std::to_string(listener->port()));
  std::unique_ptr<netplay::PeerLink> link;
  const auto end = std::chrono::steady_clock::now() + kPlayerWait;
  while (true) {
    const auto wait = listener->WaitForPlayer(100ms, &link);
    if (wait == netplay::HostListener::Wait::Joined) break;
    if (std::chrono::steady_clock::now() > end) throw UsageError{"Host: no one joined in time"};
  }
  StartNetGame(netplay::Seat::Host, std::move(link), "Host");
}

void DoJoin(const Line& line, std::string&) {
  RequireNoNetGame("Join");
  std::string host;
  std::uint16_t port = 0;
  if (!netplay::ParseHostAndPort(line.Word(0), &host, &port)) throw UsageError{"Join: HOST:PORT expected"};
  netplay::JoinCode code{};
  // A code may stand in double quotes, as one that begins with a digit must.
  const std::string& typed = line.has(1) && line.Kind(1) == Argument::Kind::Text ? line.Text(1) : line.Word(1);
  if (!netplay::ParseJoinCode(typed, &code)) throw UsageError{"Join: the join code is XXXX-XXXX"};
  std::string problem;
  auto link = netplay::JoinHost(host, port, code, TERRIVOX_VERSION, {}, &problem);
  if (!link) throw UsageError{"Join: " + problem};
  StartNetGame(netplay::Seat::Joiner, std::move(link), "Join");
}

void DoNetWait(const Line& line, std::string&) {
  netplay::NetSession& session = Session("NetWait");
  const std::int32_t wanted = line.Int(0);
  if (wanted < 0) throw UsageError{"NetWait: the count must be 0 or more"};
  const auto end = std::chrono::steady_clock::now() + kInputWait;
  while (session.Status().inputs < static_cast<std::uint32_t>(wanted)) {
    const auto now = std::chrono::steady_clock::now();
    if (now > end) {
      throw UsageError{"NetWait: " + std::to_string(session.Status().inputs) + " of " + std::to_string(wanted) +
                       " inputs came in time"};
    }
    session.WaitUntilReady(std::chrono::duration_cast<std::chrono::milliseconds>(end - now));
    FollowGameHalt(NetPump(), "NetWait");
  }
}

void DoNetStatus(const Line&, std::string& output) {
  const netplay::SessionStatus status = Session("NetStatus").Status();
  // The game waits for a key while the console runs a line: its stage stands still.
  const game::StageView stage = game::CurrentStage();
  output = std::string("seat=") + (status.seat == netplay::Seat::Host ? "host" : "joiner") +
           " source=" + (status.localSource ? "local" : "remote") + " inputs=" + std::to_string(status.inputs) +
           " local=" + std::to_string(status.localKeys) + " remote=" + std::to_string(status.remoteKeys) +
           " dropped=" + std::to_string(status.droppedKeys) + " turns=" + std::to_string(status.turns.size()) +
           " checked=" + std::to_string(status.turnsChecked) + " peer=" + (status.peerGone ? "gone" : "here") +
           " stage=" + std::string(game::StageName(stage.stage)) + "\n";
}

void DoNetTurns(const Line&, std::string& output) {
  for (const netplay::TurnHash& turn : Session("NetTurns").Status().turns) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(turn.hash));
    output += "battle " + std::to_string(turn.start.battle) + " turn " + std::to_string(turn.start.turn) +
              " input " + std::to_string(turn.index) + " hash " + hash + "\n";
  }
}

}  // namespace

bool NetGameRunning() { return Net().session != nullptr; }

Halt NetPump() {
  HeadlessMachine& machine = ConsoleMachine();
  Halt halt = machine.platform().CurrentHalt();
  while (halt == Halt::AwaitingKey && Net().session->InputReady()) halt = machine.ResumeUntilHalt();
  return halt;
}

void RegisterNetCommands(CommandTable& table) {
  Register(table, {"Host", "PORT", DoHost});
  Register(table, {"Join", "HOST:PORT \"CODE\"", DoJoin});
  Register(table, {"NetWait", "COUNT", DoNetWait});
  Register(table, {"NetStatus", "", DoNetStatus});
  Register(table, {"NetTurns", "", DoNetTurns});
}

}  // namespace terrivox::console

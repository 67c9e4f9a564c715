#pragma once
// The connection to the other machine, over TCP: the host listens and takes
// one player, the joining machine connects; once the hello and the welcome
// have passed, both hold a PeerLink that carries the game's messages both
// ways, sends a heartbeat and notices silence. Each link (and the host's
// listener) runs its socket work on a network thread of its own; its
// handlers are called there.
//
// Every wait has a deadline: the connection, the hello, the answer to it,
// the peer's silence and the farewell.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "netplay/admission.h"
#include "netplay/join_code.h"
#include "netplay/protocol.h"

namespace terrivox::netplay {

struct Timeouts {
  std::chrono::milliseconds connect{10'000};   // the joining machine's connection
  std::chrono::milliseconds hello{3'000};      // the host: the hello after a connection
  std::chrono::milliseconds answer{10'000};    // the joining machine: the answer after its hello
  std::chrono::milliseconds heartbeat{5'000};  // a heartbeat at least this often
  std::chrono::milliseconds silence{30'000};   // this long without a message: the peer is lost
  std::chrono::milliseconds farewell{500};     // the leave message's way out and the peer's close
};

// How the other machine went.
enum class PeerGone {
  Left,           // it said it leaves (its program ends)
  ScreensDiffer,  // it found the two screens different
  Lost,           // the connection closed or failed without a word
  Silent,         // nothing came for the silence time
  Stalled,        // it stopped taking what this machine sends
  Broken,         // it sent what the protocol does not allow
};

struct PeerEnd {
  PeerGone why = PeerGone::Lost;
  std::uint32_t turn = 0;  // for ScreensDiffer: the other machine's number, unchecked
  std::string detail;      // for Lost, Stalled and Broken
  std::chrono::milliseconds silence{0};  // for Silent: how long nothing came
};

class NetworkThread;

// What the network session needs of a link to the other machine: PeerLink
// over TCP, or a stand-in that the session's fuzz target drives.
class SessionLink {
 public:
  virtual ~SessionLink() = default;

  // Key, Timer and PageHash messages as they arrive, in order; then, once,
  // the end of the link. Both on the link's thread.
  using Receive = std::function<void(const Message& message)>;
  using Gone = std::function<void(const PeerEnd& end)>;
  virtual void Start(Receive receive, Gone gone) = 0;
  // Queues a message; any thread; never waits for the other machine.
  virtual void Send(const Message& message) = 0;
  // Says farewell and closes; any thread but the link's own.
  virtual void Farewell(const Leave& leave) = 0;
};

class PeerLink final : public SessionLink {
 public:
  class Impl;
  PeerLink(std::shared_ptr<NetworkThread> thread, std::shared_ptr<Impl> impl);
  // Closes the connection (without a farewell) and ends the network thread.
  // Never on the link's own thread.
  ~PeerLink() override;
  PeerLink(const PeerLink&) = delete;
  PeerLink& operator=(const PeerLink&) = delete;

  // Key, Timer and PageHash messages as they arrive, in order; then, once,
  // the end of the link. Both on the network thread. Messages that came
  // with the welcome are handed over first.
  void Start(Receive receive, Gone gone) override;

  // Queues a message; any thread. Written in the order queued. Never waits
  // for the socket: a peer that stops taking what is written ends the link
  // (PeerGone::Stalled) once the queue passes its bound or a write makes no
  // progress for the silence time.
  void Send(const Message& message) override;

  // Sends the leave message, waits until it is written and the peer has
  // closed (at most the farewell time), then closes. Any thread but the
  // link's own. Nothing is received after it.
  void Farewell(const Leave& leave) override;

  // The other machine's address, as "address:port".
  const std::string& peerName() const;

 private:
  std::shared_ptr<NetworkThread> thread_;
  std::shared_ptr<Impl> impl_;  // ends before the thread it runs on
};

// The host's side: a listening socket that checks each connection's hello
// and takes the first player with the right code and the same versions.
// Strangers cannot keep that player out (see admission.h): the listening
// goes on whatever they send, until the listener ends; after the seat is
// taken, every hello is refused with "the game already has its second
// player". What it refuses, and why, it says in lines through `say` (on its
// network thread), at most one a `limits.summary`; nothing after its end.
class HostListener {
 public:
  using Say = std::function<void(std::string_view line)>;
  // Listens on the port (0: any free port) of every local address, IPv6
  // and IPv4. Null, with the reason, when it cannot. The waiting
  // connections are also kept within half the process's descriptor limit.
  static std::unique_ptr<HostListener> Listen(std::uint16_t port, const JoinCode& code, std::string program,
                                              const Timeouts& timeouts, Say say, std::string* problem,
                                              const AdmissionLimits& limits = {});
  ~HostListener();

  enum class Wait {
    Waiting,  // no player yet
    Joined,   // a player is in: the link is handed over
  };
  // Waits at most `slice` for a player.
  Wait WaitForPlayer(std::chrono::milliseconds slice, std::unique_ptr<PeerLink>* link);

  std::uint16_t port() const;

  class Impl;
  HostListener(std::shared_ptr<NetworkThread> thread, std::shared_ptr<Impl> impl);

 private:
  std::shared_ptr<NetworkThread> thread_;
  std::shared_ptr<Impl> impl_;
};

// The joining side: connects to the host, says hello, waits for the
// welcome. Null, with the reason (the host's refusal among them), when it
// cannot join.
std::unique_ptr<PeerLink> JoinHost(std::string_view host, std::uint16_t port, const JoinCode& code,
                                   std::string program, const Timeouts& timeouts, std::string* problem);

// "HOST", "HOST:PORT", "[IPV6]" or "[IPV6]:PORT" (the port 1 to 65535;
// the default port when none is given). False for anything else.
bool ParseHostAndPort(std::string_view text, std::string* host, std::uint16_t* port);

// A port as given on a command line: 1 to 65535, digits only.
bool ParsePort(std::string_view text, std::uint16_t* port);

}  // namespace terrivox::netplay

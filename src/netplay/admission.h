#pragma once
// Who may wait at the host's door, and when a join code may be checked.
//
// Strangers who find the host's port must not be able to keep the other
// player out, nor guess the join code. So:
// - waiting connections are cheap and many, and every new connection gets
//   in: when its source already holds its share, that source's oldest
//   connection is closed to make room (silent ones before those whose
//   hello waits); when all places are taken, the oldest of the source that
//   holds the most;
// - a wrong code makes its source wait before its next code is checked
//   (a delay that doubles with each wrong code of the last minute), and a
//   source's codes, and all sources' codes together, are checked at most a
//   fixed number of times a minute; hellos wait for their check meanwhile,
//   those of the sources with the fewest wrong codes first;
// - lines about refused connections come at most once a period: the first
//   one at once, the rest counted into a summary.
// A source is an IPv4 address, or an IPv6 address's /64 network (what one
// machine is usually given).
//
// Pure: the listener says what happens and when, and asks what to do.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace terrivox::netplay {

struct AdmissionLimits {
  std::size_t waiting = 256;                    // connections waiting at the door, from all sources
  std::size_t waitingPerSource = 32;            // from one source
  std::chrono::milliseconds firstDelay{100};    // after a source's wrong code, before its next check;
  std::chrono::milliseconds maxDelay{5'000};    // doubled for each wrong code of its last minute, to this
  std::size_t wrongPerMinutePerSource = 10;     // codes checked wrong in a minute, from one source
  std::size_t wrongPerMinute = 240;             // from all sources together
  std::chrono::milliseconds hold{8'000};        // a hello waits at most this long for its check
  std::chrono::milliseconds summary{1'000};     // lines about refused connections at most this often
};

// The source of an address given as its 4 or 16 bytes (network order): an
// IPv4 address (also one mapped into IPv6) as "a.b.c.d", an IPv6 address
// as its /64 network, "xxxx:xxxx:xxxx:xxxx::/64". "unknown" for any other size.
std::string SourceOf(std::span<const std::uint8_t> address);

class Admission {
 public:
  using Time = std::chrono::steady_clock::time_point;
  using Id = std::uint64_t;  // given by the listener, rising with each connection

  explicit Admission(const AdmissionLimits& limits);

  // A new connection waits. Returns the waiting connections to close first
  // to make room for it (already gone from the door).
  std::vector<Id> Arrive(Id id, const std::string& source, Time now);
  // The system has no room for another connection: the waiting connection
  // to close (gone from the door), as for a new one; none when none waits.
  std::optional<Id> MakeRoom();
  // The connection's hello came, with a code to check: it waits for its turn.
  void Hold(Id id, Time now);

  struct Check {
    Id id;
    std::string source;
  };
  // The held hello whose code may be checked now (gone from the door), or
  // none. After a wrong code, call Wrong before asking again.
  std::optional<Check> NextCheck(Time now);
  // The code checked for the source was wrong.
  void Wrong(const std::string& source, Time now);
  // The held hellos that waited too long for their check (gone from the door).
  std::vector<Id> Overdue(Time now);
  // When NextCheck or Overdue may next have something; none while no hello is held.
  std::optional<Time> NextEvent() const;

  // Answered, refused or closed: gone from the door.
  void Leave(Id id);

  std::size_t waiting() const { return waiters_.size(); }
  std::size_t waitingFrom(const std::string& source) const;
  // Wrong codes from the source in the last minute.
  std::size_t recentWrong(const std::string& source, Time now);

 private:
  struct Waiter {
    std::string source;
    bool held = false;
    Time heldSince{};
  };
  struct Source {
    std::vector<Id> waiting;  // oldest first
    std::deque<Time> wrong;   // the last minute's wrong codes, oldest first
    Time gate{};              // no check before this
  };

  Id Oldest(const Source& source) const;
  void Remove(Id id);
  void Prune(Source& source, Time now);
  void Forget(const std::string& name);
  Time OpensAt(const Source& source) const;

  AdmissionLimits limits_;
  std::map<Id, Waiter> waiters_;
  std::map<std::string, Source> sources_;
  std::deque<Time> wrong_;  // the last minute's wrong codes from every source
};

// Why a connection was refused, for the summary.
enum class Refused : std::uint8_t {
  WrongCode,
  Versions,
  NoHello,       // it sent something else
  Silent,        // no hello in time
  ClosedEarly,   // it closed before its hello
  MadeRoom,      // closed to make room for a newer one
  TooManyWrong,  // its hello waited too long behind its source's wrong codes
  SeatTaken,     // the game already has its second player
  Closing,       // the listening ended without a player
};
constexpr std::size_t kRefusedKinds = 9;

// The lines about refused connections, at most one a period: a refusal
// after a quiet period is said at once, in full; those that follow within
// the period are counted and said in one summary when it ends.
class RefusalLog {
 public:
  using Time = std::chrono::steady_clock::time_point;
  explicit RefusalLog(std::chrono::milliseconds period) : period_(period) {}

  // The line to print now, or none when the refusal waits for the summary.
  std::optional<std::string> Note(Refused why, std::string line, Time now);
  // When the summary is due; none while nothing waits.
  std::optional<Time> Due() const;
  // The summary, once due (the waiting refusal's own line when it is the only one).
  std::optional<std::string> Summary(Time now);

 private:
  std::chrono::milliseconds period_;
  std::optional<Time> lastLine_;
  std::array<std::size_t, kRefusedKinds> counts_{};
  std::size_t counted_ = 0;
  std::string firstLine_;
};

}  // namespace terrivox::netplay

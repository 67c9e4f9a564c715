#pragma once
// The wire between two machines playing one game: a byte stream of frames,
// each a 2-byte big-endian length (1 to 64) and a message body of that many
// bytes. A body's first byte is its kind; the rest are the kind's fields, in
// big-endian order, each of a fixed size except the two texts, which carry
// a length byte first.
//
//   Hello      joiner -> host  'T' 'V' 'X' 'N', protocol (2), program version
//                              (text, 1 to 16), join code (8 characters)
//   Welcome    host -> joiner  'T' 'V' 'X' 'N', protocol (2), program version
//   Refusal    host -> joiner  why the host will not play (text, 1 to 62)
//   Key        the source's keystroke as its game read it: input index (4),
//              character (1), scan code (1)
//   Timer      the time of day the source's game read for its timer: input
//              index (4), milliseconds since midnight (4)
//   PageHash   the visible page at a turn's first key wait: turn (4), input index (4), hash (8)
//   Heartbeat  nothing; sent every few seconds, so silence means a lost peer
//   Leave      reason (1: 0 left, 1 the screens differ), turn (4, 0 when left)
//
// The hello and the welcome keep their layout in every protocol version, so
// that two programs of different versions can still tell each other which
// they are.
//
// Everything here is pure: bytes in, checked messages out. A peer is
// untrusted; the reader checks every field before anything uses it and
// gives up for good at the first frame it cannot take.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "netplay/join_code.h"

namespace terrivox::netplay {

constexpr std::uint16_t kProtocolVersion = 1;
constexpr std::uint16_t kDefaultPort = 7713;
constexpr std::size_t kFrameHeaderBytes = 2;
constexpr std::size_t kMaxMessageBytes = 64;
constexpr std::size_t kMaxVersionText = 16;
constexpr std::size_t kMaxRefusalText = 62;
constexpr std::array<std::uint8_t, 4> kHelloMagic = {'T', 'V', 'X', 'N'};
// Milliseconds in a day: the time of day the timer reads is below it.
constexpr std::uint32_t kDayMilliseconds = 86'400'000;

enum class MessageKind : std::uint8_t {
  Hello = 1,
  Welcome = 2,
  Refusal = 3,
  Key = 4,
  Timer = 5,
  PageHash = 6,
  Heartbeat = 7,
  Leave = 8,
};

struct Hello {
  std::uint16_t protocol = kProtocolVersion;
  std::string program;
  JoinCode code{};
  bool operator==(const Hello&) const = default;
};

struct Welcome {
  std::uint16_t protocol = kProtocolVersion;
  std::string program;
  bool operator==(const Welcome&) const = default;
};

struct Refusal {
  std::string text;
  bool operator==(const Refusal&) const = default;
};

struct KeyInput {
  std::uint32_t index = 0;
  std::uint8_t character = 0;
  std::uint8_t scan = 0;
  bool operator==(const KeyInput&) const = default;
};

struct TimerInput {
  std::uint32_t index = 0;
  std::uint32_t dayMilliseconds = 0;
  bool operator==(const TimerInput&) const = default;
};

struct PageHash {
  std::uint32_t turn = 0;
  std::uint32_t index = 0;
  std::uint64_t hash = 0;
  bool operator==(const PageHash&) const = default;
};

struct Heartbeat {
  bool operator==(const Heartbeat&) const = default;
};

enum class LeaveReason : std::uint8_t { Left = 0, ScreensDiffer = 1 };

struct Leave {
  LeaveReason reason = LeaveReason::Left;
  std::uint32_t turn = 0;  // the turn whose screens differ; 0 when left
  bool operator==(const Leave&) const = default;
};

using Message = std::variant<Hello, Welcome, Refusal, KeyInput, TimerInput, PageHash, Heartbeat, Leave>;

// The message's kind as its first body byte says it.
MessageKind KindOf(const Message& message);
// The kind's name, for messages about a stream: "Key", "Leave", ...
std::string_view KindName(MessageKind kind);

// Whether a text may travel as a program version (1 to 16 of the letters,
// digits and . + - _ ~) or as a refusal (1 to 62 printable ASCII characters).
bool IsVersionText(std::string_view text);
bool IsRefusalText(std::string_view text);

// Appends the message as one frame. The message must be one the reader
// takes (texts within their limits, fields in range); the encoding of a
// message is the only one the reader accepts for it.
void AppendFrame(const Message& message, std::vector<std::uint8_t>* out);
std::vector<std::uint8_t> EncodeFrame(const Message& message);

// Checks and decodes one message body (without the frame's length). False,
// with the reason in `problem`, for a body that is not exactly one message
// of a known kind with every field in range.
bool ParseMessage(std::span<const std::uint8_t> body, Message* message, std::string* problem);

// Reads a stream of frames as its bytes arrive, in pieces of any size.
class MessageReader {
 public:
  // Takes the bytes and appends every message they complete. False once the
  // stream has broken the protocol (a frame length of 0 or over 64, a body
  // that is no message); from then on it takes nothing more.
  bool Feed(std::span<const std::uint8_t> bytes, std::vector<Message>* messages);

  bool broken() const { return !problem_.empty(); }
  const std::string& problem() const { return problem_; }
  // Bytes of an unfinished frame held so far (a half frame at the stream's end).
  std::size_t pending() const { return filled_; }

 private:
  std::array<std::uint8_t, kFrameHeaderBytes + kMaxMessageBytes> frame_{};
  std::size_t filled_ = 0;
  std::string problem_;
};

}  // namespace terrivox::netplay

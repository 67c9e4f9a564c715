/*
 * Turns game messages into frames and back: each frame is a two-byte big-endian body length
 * followed by a body that starts with the message kind and then carries that kind's fields, all
 * big-endian. AppendFrame has PutBody write the fields with the Put helpers. On the way in,
 * MessageReader::Feed gathers bytes from any number of reads into whole frames and gives each body
 * to ParseMessage. ParseMessage checks the size and kind, then ParseBody reads and checks the
 * fields through a BodyCursor. ParseBody must read fields in the same order that PutBody writes
 * them.
 */
#include "netplay/protocol.h"

#include <algorithm>

namespace terrivox::netplay {

namespace {

// --- Writing ---

void PutU8(std::vector<std::uint8_t>* out, std::uint8_t value) { out->push_back(value); }

// Most significant byte first, so 0x1234 goes out as 0x12 then 0x34.
void PutU16(std::vector<std::uint8_t>* out, std::uint16_t value) {
  out->push_back(static_cast<std::uint8_t>(value >> 8));
  out->push_back(static_cast<std::uint8_t>(value));
}

void PutU32(std::vector<std::uint8_t>* out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutU64(std::vector<std::uint8_t>* out, std::uint64_t value) {
  for (int shift = 56; shift >= 0; shift -= 8) out->push_back(static_cast<std::uint8_t>(value >> shift));
}

// One length byte, then the bytes themselves. BodyCursor::Text reads this back and also requires a
// length of at least 1 and no more than its limit.
void PutText(std::vector<std::uint8_t>* out, std::string_view text) {
  out->push_back(static_cast<std::uint8_t>(text.size()));
  out->insert(out->end(), text.begin(), text.end());
}

void PutMagic(std::vector<std::uint8_t>* out) { out->insert(out->end(), kHelloMagic.begin(), kHelloMagic.end()); }

// The kind byte comes from KindOf, so it depends on the variant's alternative order. The fields
// follow in the order ParseBody reads them, and changing either side means changing the other.
void PutBody(std::vector<std::uint8_t>* out, const Message& message) {
  PutU8(out, static_cast<std::uint8_t>(KindOf(message)));
  struct Writer {
    std::vector<std::uint8_t>* out;
    void operator()(const Hello& m) const {
      PutMagic(out);
      PutU16(out, m.protocol);
      PutText(out, m.program);
      out->insert(out->end(), m.code.begin(), m.code.end());
    }
    void operator()(const Welcome& m) const {
      PutMagic(out);
      PutU16(out, m.protocol);
      PutText(out, m.program);
    }
    void operator()(const Refusal& m) const { PutText(out, m.text); }
    void operator()(const KeyInput& m) const {
      PutU32(out, m.index);
      PutU8(out, m.character);
      PutU8(out, m.scan);
    }
    void operator()(const TimerInput& m) const {
      PutU32(out, m.index);
      PutU32(out, m.dayMilliseconds);
    }
    void operator()(const PageHash& m) const {
      PutU32(out, m.turn);
      PutU32(out, m.index);
      PutU64(out, m.hash);
    }
    void operator()(const Heartbeat&) const {}
    void operator()(const Leave& m) const {
      PutU8(out, static_cast<std::uint8_t>(m.reason));
      PutU32(out, m.turn);
    }
  };
  std::visit(Writer{out}, message);
}

// --- Reading: a cursor over one body that never reads past its end ---

class BodyCursor {
 public:
  explicit BodyCursor(std::span<const std::uint8_t> body) : body_(body) {}

  std::size_t left() const { return body_.size() - at_; }
  // On a short body it fails without moving the cursor or touching `bytes`, so no read ever goes
  // past the body's end. Every caller gives up on the first failure.
  bool Take(std::size_t count, std::span<const std::uint8_t>* bytes) {
    if (left() < count) return false;
    *bytes = body_.subspan(at_, count);
    at_ += count;
    return true;
  }
  bool U8(std::uint8_t* value) {
    std::span<const std::uint8_t> b;
    if (!Take(1, &b)) return false;
    *value = b[0];
    return true;
  }
  bool U16(std::uint16_t* value) {
    std::span<const std::uint8_t> b;
    if (!Take(2, &b)) return false;
    *value = static_cast<std::uint16_t>(b[0] << 8 | b[1]);
    return true;
  }
  bool U32(std::uint32_t* value) {
    std::span<const std::uint8_t> b;
    if (!Take(4, &b)) return false;
    *value = 0;
    // Each byte moves in at the bottom, so the first byte ends up most significant: 00 00 01 00
    // gives 256.
    for (std::uint8_t byte : b) *value = *value << 8 | byte;
    return true;
  }
  bool U64(std::uint64_t* value) {
    std::span<const std::uint8_t> b;
    if (!Take(8, &b)) return false;
    *value = 0;
    for (std::uint8_t byte : b) *value = *value << 8 | byte;
    return true;
  }
  // A zero length, or one over `limit`, is refused before any text bytes are taken.
  bool Text(std::size_t limit, std::string* text) {
    std::uint8_t length = 0;
    std::span<const std::uint8_t> b;
    if (!U8(&length) || length == 0 || length > limit || !Take(length, &b)) return false;
    text->assign(b.begin(), b.end());
    return true;
  }

 private:
  std::span<const std::uint8_t> body_;
  std::size_t at_ = 0;
};

bool Fail(std::string* problem, std::string text) {
  *problem = std::move(text);
  return false;
}

// Shared by Hello and Welcome. `kind` only names the message in the problem text. A protocol
// version of 0 is refused, and the program text must pass IsVersionText.
bool ReadMagicAndVersions(BodyCursor& in, std::uint16_t* protocol, std::string* program, std::string_view kind,
                          std::string* problem) {
  std::span<const std::uint8_t> magic;
  if (!in.Take(kHelloMagic.size(), &magic) || !std::equal(magic.begin(), magic.end(), kHelloMagic.begin())) {
    return Fail(problem, std::string(kind) + " without the protocol's mark");
  }
  if (!in.U16(protocol) || *protocol == 0) return Fail(problem, std::string(kind) + " without a protocol version");
  if (!in.Text(kMaxVersionText, program) || !IsVersionText(*program)) {
    return Fail(problem, std::string(kind) + " without a readable program version");
  }
  return true;
}

// Reads and checks only the fields of one kind. Leftover bytes are judged afterwards by
// ParseMessage, and `message` is set only when this returns true.
bool ParseBody(MessageKind kind, BodyCursor& in, Message* message, std::string* problem) {
  switch (kind) {
    case MessageKind::Hello: {
      Hello hello;
      if (!ReadMagicAndVersions(in, &hello.protocol, &hello.program, "hello", problem)) return false;
      std::span<const std::uint8_t> code;
      if (!in.Take(kJoinCodeLength, &code)) return Fail(problem, "hello without a join code");
      for (std::size_t i = 0; i < kJoinCodeLength; ++i) {
        if (!IsJoinCodeCharacter(static_cast<char>(code[i])))
          return Fail(problem, "hello with a malformed join code");
        hello.code[i] = static_cast<char>(code[i]);
      }
      *message = std::move(hello);
      return true;
    }
    case MessageKind::Welcome: {
      Welcome welcome;
      if (!ReadMagicAndVersions(in, &welcome.protocol, &welcome.program, "welcome", problem)) return false;
      *message = std::move(welcome);
      return true;
    }
    case MessageKind::Refusal: {
      Refusal refusal;
      if (!in.Text(kMaxRefusalText, &refusal.text) || !IsRefusalText(refusal.text)) {
        return Fail(problem, "refusal without a readable text");
      }
      *message = std::move(refusal);
      return true;
    }
    case MessageKind::Key: {
      KeyInput key;
      if (!in.U32(&key.index) || !in.U8(&key.character) || !in.U8(&key.scan)) {
        return Fail(problem, "key message cut short");
      }
      *message = key;
      return true;
    }
    case MessageKind::Timer: {
      TimerInput timer;
      if (!in.U32(&timer.index) || !in.U32(&timer.dayMilliseconds))
        return Fail(problem, "timer message cut short");
      // A time of day counts from midnight and must stay below kDayMilliseconds.
      if (timer.dayMilliseconds >= kDayMilliseconds) return Fail(problem, "time of day past midnight");
      *message = timer;
      return true;
    }
    case MessageKind::PageHash: {
      PageHash hash;
      if (!in.U32(&hash.turn) || !in.U32(&hash.index) || !in.U64(&hash.hash)) {
        return Fail(problem, "page hash message cut short");
      }
      if (hash.turn == 0) return Fail(problem, "page hash of turn 0");
      *message = hash;
      return true;
    }
    case MessageKind::Heartbeat: *message = Heartbeat{}; return true;
    case MessageKind::Leave: {
      Leave leave;
      std::uint8_t reason = 0;
      if (!in.U8(&reason) || !in.U32(&leave.turn)) return Fail(problem, "leave message cut short");
      // A plain leave must name turn 0. A leave for differing screens must name a turn other than
      // 0. Any other reason byte is refused before it is cast to LeaveReason.
      if (reason == static_cast<std::uint8_t>(LeaveReason::Left)) {
        if (leave.turn != 0) return Fail(problem, "leave message naming a turn");
      } else if (reason == static_cast<std::uint8_t>(LeaveReason::ScreensDiffer)) {
        if (leave.turn == 0) return Fail(problem, "leave message for differing screens without a turn");
      } else {
        return Fail(problem, "leave message with an unknown reason");
      }
      leave.reason = static_cast<LeaveReason>(reason);
      *message = leave;
      return true;
    }
  }
  // Reached only for a kind the switch does not list. ParseMessage already refuses values outside
  // Hello to Leave before calling here.
  return Fail(problem, "message of unknown kind " + std::to_string(static_cast<unsigned>(kind)));
}

}  // namespace

// The alternative at variant index i maps to the enumerator whose value is Hello plus i. This
// keeps the Message alternatives and the MessageKind values from Hello on in the same order.
MessageKind KindOf(const Message& message) {
  return static_cast<MessageKind>(message.index() + static_cast<std::size_t>(MessageKind::Hello));
}

std::string_view KindName(MessageKind kind) {
  switch (kind) {
    case MessageKind::Hello: return "Hello";
    case MessageKind::Welcome: return "Welcome";
    case MessageKind::Refusal: return "Refusal";
    case MessageKind::Key: return "Key";
    case MessageKind::Timer: return "Timer";
    case MessageKind::PageHash: return "PageHash";
    case MessageKind::Heartbeat: return "Heartbeat";
    case MessageKind::Leave: return "Leave";
  }
  return "unknown";
}

bool IsVersionText(std::string_view text) {
  if (text.empty() || text.size() > kMaxVersionText) return false;
  for (char c : text) {
    // Letters, digits and `. + - _ ~` only, so no spaces and no control bytes.
    const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' ||
                    c == '+' || c == '-' || c == '_' || c == '~';
    if (!ok) return false;
  }
  return true;
}

bool IsRefusalText(std::string_view text) {
  if (text.empty() || text.size() > kMaxRefusalText) return false;
  for (char c : text) {
    // Printable ASCII only. If char is signed, bytes above 0x7E read as negative and fail the
    // first test. If char is unsigned, they fail the second.
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// Appends rather than replacing, so several frames can share one buffer. A zero length goes in
// first; once the body is written, the real length, not counting the header, replaces it. A
// Heartbeat, whose body is just the kind byte, gets the header 00 01.
void AppendFrame(const Message& message, std::vector<std::uint8_t>* out) {
  const std::size_t start = out->size();
  PutU16(out, 0);
  PutBody(out, message);
  const std::size_t length = out->size() - start - kFrameHeaderBytes;
  (*out)[start] = static_cast<std::uint8_t>(length >> 8);
  (*out)[start + 1] = static_cast<std::uint8_t>(length);
}

std::vector<std::uint8_t> EncodeFrame(const Message& message) {
  std::vector<std::uint8_t> out;
  AppendFrame(message, &out);
  return out;
}

// `body` is the frame without its length header. The size is checked before the kind byte is read,
// and the kind before any field, so an empty or oversized body never reaches ParseBody.
bool ParseMessage(std::span<const std::uint8_t> body, Message* message, std::string* problem) {
  if (body.empty()) return Fail(problem, "empty message");
  if (body.size() > kMaxMessageBytes) {
    return Fail(problem, "message over " + std::to_string(kMaxMessageBytes) + " bytes");
  }
  const std::uint8_t kind = body[0];
  if (kind < static_cast<std::uint8_t>(MessageKind::Hello) ||
      kind > static_cast<std::uint8_t>(MessageKind::Leave)) {
    return Fail(problem, "message of unknown kind " + std::to_string(kind));
  }
  BodyCursor in(body.subspan(1));
  Message parsed;
  if (!ParseBody(static_cast<MessageKind>(kind), in, &parsed, problem)) return false;
  // Bytes left after a complete message make the whole frame fail, so one frame holds exactly one
  // message.
  if (in.left() != 0) {
    return Fail(problem, std::string(KindName(static_cast<MessageKind>(kind))) + " message with " +
                             std::to_string(in.left()) + " bytes too many");
  }
  *message = std::move(parsed);
  return true;
}

// `frame_` and `filled_` carry a half-received frame from one call to the next, so a frame split
// across reads is completed by a later Feed. Each pass of the loop first fills the two header
// bytes, then exactly the body they announce.
bool MessageReader::Feed(std::span<const std::uint8_t> bytes, std::vector<Message>* messages) {
  while (!broken() && !bytes.empty()) {
    // The header first, then exactly the body it announces.
    std::size_t wanted = kFrameHeaderBytes;
    if (filled_ >= kFrameHeaderBytes) {
      // Once the header is in, the body length joins the wanted count: a header of 00 05 makes
      // `wanted` 7.
      wanted += static_cast<std::size_t>(frame_[0]) << 8 | frame_[1];
    }
    const std::size_t take = std::min(wanted - filled_, bytes.size());
    std::copy_n(bytes.begin(), take, frame_.begin() + static_cast<std::ptrdiff_t>(filled_));
    filled_ += take;
    bytes = bytes.subspan(take);
    // The chunk ran out in the middle of a frame. What has arrived stays in `frame_` for the next
    // call.
    if (filled_ < wanted) break;
    // The header has just been completed. A bad length sets `problem_`, which makes `broken()`
    // true, so `continue` then ends the loop. Otherwise the next pass works out the body's size.
    if (wanted == kFrameHeaderBytes) {
      const std::size_t length = static_cast<std::size_t>(frame_[0]) << 8 | frame_[1];
      if (length == 0 || length > kMaxMessageBytes) {
        problem_ = "frame of " + std::to_string(length) + " bytes (1 to " + std::to_string(kMaxMessageBytes) + ")";
      }
      continue;
    }
    Message message;
    std::string problem;
    if (!ParseMessage(std::span(frame_).subspan(kFrameHeaderBytes, wanted - kFrameHeaderBytes), &message,
                      &problem)) {
      problem_ = std::move(problem);
      // Messages parsed earlier in this call stay in `messages` even though Feed returns false.
      // Once `problem_` is set, later calls take no more bytes.
      break;
    }
    messages->push_back(std::move(message));
    // The count goes back to zero only after a whole frame has been parsed, so the next bytes
    // start a new header.
    filled_ = 0;
  }
  return !broken();
}

}  // namespace terrivox::netplay

// The wire's frames: every message round-trips through its one encoding,
// the reader takes frames in pieces of any size, and it refuses, for good,
// every frame and field the protocol does not allow.

#include <gtest/gtest.h>

#include "netplay/protocol.h"

namespace terrivox::netplay {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Parses a join code for the message table; a text that fails is reported as a test failure with
// the text, and the zero-initialized code is returned.
JoinCode Code(std::string_view text) {
  JoinCode code{};
  EXPECT_TRUE(ParseJoinCode(text, &code)) << text;
  return code;
}

// Each message kind appears at least once, in a fixed order that the stream test compares by
// index, with edge values: a refusal text of exactly kMaxRefusalText, turn 0xFFFFFFFF, and times
// of 0 and kDayMilliseconds - 1, the last time allowed.
const Message kEveryKind[] = {
    Hello{kProtocolVersion, "1.0.0", Code("ABCD-2345")},
    Hello{7, "0123456789abcdef", Code("ZZZZ-ZZZZ")},
    Welcome{kProtocolVersion, "1.0.0"},
    Refusal{"wrong join code"},
    Refusal{std::string(kMaxRefusalText, '~')},
    KeyInput{0, '6', 0x07},
    KeyInput{0xFFFFFFFF, 0, 0x48},
    KeyInput{12, 255, 0},
    TimerInput{3, 36'000'054},
    TimerInput{3, 0},
    TimerInput{3, kDayMilliseconds - 1},
    PageHash{1, 40, 0x0123456789ABCDEFull},
    PageHash{0xFFFFFFFF, 0, 0},
    Heartbeat{},
    Leave{LeaveReason::Left, 0},
    Leave{LeaveReason::ScreensDiffer, 17},
};

TEST(Protocol, EveryMessageComesBackFromItsFrame) {
  for (const Message& message : kEveryKind) {
    const Bytes frame = EncodeFrame(message);
    // A frame is a two-byte length and then a body whose first byte is the kind, so the smallest
    // frame is three bytes: a heartbeat is 0, 1, 7.
    ASSERT_GE(frame.size(), kFrameHeaderBytes + 1);
    EXPECT_LE(frame.size(), kFrameHeaderBytes + kMaxMessageBytes);
    // The length is big-endian and counts only the body, not its own two bytes.
    EXPECT_EQ(frame.size() - kFrameHeaderBytes, static_cast<std::size_t>(frame[0] << 8 | frame[1]));
    EXPECT_EQ(frame[2], static_cast<std::uint8_t>(KindOf(message)));
    MessageReader reader;
    std::vector<Message> got;
    ASSERT_TRUE(reader.Feed(frame, &got)) << reader.problem();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0] == message) << KindName(KindOf(message));
  }
}

// All frames are put in one stream and fed in fixed-size pieces, so cuts fall inside headers,
// inside bodies and between frames; the last piece of each pass holds whatever remains.
TEST(Protocol, FramesArriveInPiecesOfAnySize) {
  Bytes stream;
  for (const Message& message : kEveryKind) AppendFrame(message, &stream);
  for (std::size_t piece : {1u, 2u, 3u, 7u, 64u, 1000u}) {
    MessageReader reader;
    std::vector<Message> got;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      const std::size_t count = std::min(piece, stream.size() - at);
      ASSERT_TRUE(reader.Feed(std::span(stream).subspan(at, count), &got)) << reader.problem();
    }
    ASSERT_EQ(got.size(), std::size(kEveryKind)) << "pieces of " << piece;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i] == kEveryKind[i]) << i;
    EXPECT_EQ(reader.pending(), 0u);
  }
}

// A key frame is nine bytes: the length, the kind, a four-byte turn and two more bytes. The first
// four bytes stop inside the turn, so nothing is decoded and all four stay pending.
TEST(Protocol, AHalfFrameWaitsForTheRest) {
  const Bytes frame = EncodeFrame(KeyInput{5, 'q', 0x10});
  MessageReader reader;
  std::vector<Message> got;
  ASSERT_TRUE(reader.Feed(std::span(frame).first(4), &got));
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(reader.pending(), 4u);
  ASSERT_TRUE(reader.Feed(std::span(frame).subspan(4), &got));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0] == (Message{KeyInput{5, 'q', 0x10}}));
}

// Wraps a hand-written body in a big-endian length, so the reader can be fed kinds and fields the
// encoder never produces.
Bytes Framed(const Bytes& body) {
  Bytes frame(kFrameHeaderBytes + body.size());
  frame[0] = static_cast<std::uint8_t>(body.size() >> 8);
  frame[1] = static_cast<std::uint8_t>(body.size());
  std::copy(body.begin(), body.end(), frame.begin() + kFrameHeaderBytes);
  return frame;
}

// One refused input: a label for failure messages, the raw bytes, and text that must appear in the
// reader's reason.
struct Refused {
  const char* what;
  Bytes stream;
  const char* problem;  // a part of the reader's reason
};

TEST(Protocol, TheReaderRefusesWhatTheProtocolDoesNotAllow) {
  const Bytes hello = EncodeFrame(Hello{kProtocolVersion, "1.0.0", Code("ABCD-2345")});
  // Layout: length at 0-1, kind at 2, the mark at 3-6, the protocol at 7-8, the version's length
  // at 9, its five characters at 10-14, and the join code at 15-22. Each copy below spoils one of
  // these.
  ASSERT_EQ(hello.size(), 23u);  // 2 + kind, mark, protocol, version (1 + 5), code
  Bytes badCode(hello);
  badCode[22] = '0';
  Bytes badMagic(hello);
  badMagic[3] = 'X';
  Bytes zeroProtocol(hello);
  zeroProtocol[7] = 0;
  zeroProtocol[8] = 0;
  Bytes badVersionText(hello);
  badVersionText[10] = ' ';
  Bytes longerVersion(hello);
  // A length of 6 takes bytes 10 to 15, which leaves only seven bytes for the code.
  longerVersion[9] = 6;  // the version's length runs into the code
  // Fields are big-endian: 0x05265C00 is 86,400,000, a whole day, while kDayMilliseconds - 1
  // passes above. A leave carries a reason byte and a four-byte turn; reason 0 needs turn 0, and
  // reason 1 needs a nonzero turn.
  const Refused cases[] = {
      {"a frame of 0 bytes", {0, 0}, "frame of 0 bytes"},
      {"a frame over 64 bytes", {0, 65}, "frame of 65 bytes"},
      {"a huge frame", {0xFF, 0xFF}, "frame of 65535 bytes"},
      {"an unknown kind", Framed({9}), "unknown kind 9"},
      {"kind 0", Framed({0}), "unknown kind 0"},
      {"a heartbeat with a byte more", Framed({7, 0}), "1 bytes too many"},
      {"a key cut short", Framed({4, 0, 0, 0, 1, 'a'}), "key message cut short"},
      {"a key with a byte more", Framed({4, 0, 0, 0, 1, 'a', 0x1E, 0}), "too many"},
      {"a time of day at midnight", Framed({5, 0, 0, 0, 1, 0x05, 0x26, 0x5C, 0x00}), "past midnight"},
      {"a time of day far past it", Framed({5, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}), "past midnight"},
      {"a timer cut short", Framed({5, 0, 0, 0, 1, 0, 0, 0}), "timer message cut short"},
      {"a page hash of turn 0", Framed({6, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}), "turn 0"},
      {"a leave with an unknown reason", Framed({8, 2, 0, 0, 0, 0}), "unknown reason"},
      {"a leave naming a turn", Framed({8, 0, 0, 0, 0, 3}), "naming a turn"},
      {"differing screens without a turn", Framed({8, 1, 0, 0, 0, 0}), "without a turn"},
      {"a refusal without text", Framed({3, 0}), "refusal without a readable text"},
      {"a refusal with a control character", Framed({3, 2, 'a', '\n'}), "refusal without a readable text"},
      {"a refusal longer than said", Framed({3, 5, 'a'}), "refusal without a readable text"},
      {"a hello with a malformed code", badCode, "malformed join code"},
      {"a hello without the mark", badMagic, "protocol's mark"},
      {"a hello of protocol 0", zeroProtocol, "without a protocol version"},
      {"a hello with a space in its version", badVersionText, "program version"},
      {"a hello whose version eats its code", longerVersion, "join code"},
      {"a welcome cut short", Framed({2, 'T', 'V', 'X', 'N', 0, 1}), "program version"},
  };
  // Each case uses a fresh reader, so each reason comes from that case's bytes alone.
  for (const Refused& c : cases) {
    MessageReader reader;
    std::vector<Message> got;
    EXPECT_FALSE(reader.Feed(c.stream, &got)) << c.what;
    EXPECT_TRUE(got.empty()) << c.what;
    EXPECT_NE(reader.problem().find(c.problem), std::string::npos) << c.what << ": " << reader.problem();
    // Broken for good: even a good frame is not taken any more.
    EXPECT_FALSE(reader.Feed(EncodeFrame(Heartbeat{}), &got)) << c.what;
    EXPECT_TRUE(got.empty()) << c.what;
  }
}

// Two good key frames come before a header that announces 200 bytes. Feed returns false, yet both
// messages decoded before the bad length are still appended to got.
TEST(Protocol, MessagesBeforeABrokenFrameAreKept) {
  Bytes stream = EncodeFrame(KeyInput{1, 'a', 0x1E});
  AppendFrame(KeyInput{2, 'b', 0x30}, &stream);
  stream.push_back(0);
  stream.push_back(200);
  MessageReader reader;
  std::vector<Message> got;
  EXPECT_FALSE(reader.Feed(stream, &got));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[1] == (Message{KeyInput{2, 'b', 0x30}}));
}

// Version texts accept characters like those in 2.1~rc1+git_x-y but not a space. Refusal texts
// accept spaces and punctuation but not a tab or a byte above 0x7F. Both refuse the empty text and
// anything past their maximum length.
TEST(Protocol, TextsThatMayTravel) {
  EXPECT_TRUE(IsVersionText("1.0.0"));
  EXPECT_TRUE(IsVersionText("2.1~rc1+git_x-y"));
  EXPECT_FALSE(IsVersionText(""));
  EXPECT_FALSE(IsVersionText("1.0 beta"));
  EXPECT_FALSE(IsVersionText(std::string(kMaxVersionText + 1, '1')));
  EXPECT_TRUE(IsRefusalText("versions differ: host terrivox 1.0.0 protocol 1"));
  EXPECT_FALSE(IsRefusalText(""));
  EXPECT_FALSE(IsRefusalText("tab\there"));
  EXPECT_FALSE(IsRefusalText("\x80"));
  EXPECT_FALSE(IsRefusalText(std::string(kMaxRefusalText + 1, 'a')));
}

}  // namespace
}  // namespace terrivox::netplay

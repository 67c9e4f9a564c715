// The join code: drawn fairly from the alphabet, shown and typed as
// XXXX-XXXX, compared in full; and the host and port a player types.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "netplay/join_code.h"
#include "netplay/peer_link.h"

namespace terrivox::netplay {
namespace {

TEST(JoinCode, TheAlphabetHasNoLookAlikes) {
  for (char c : std::string_view("01OILUV")) EXPECT_FALSE(IsJoinCodeCharacter(c)) << c;
  EXPECT_FALSE(IsJoinCodeCharacter('\0'));
  EXPECT_FALSE(IsJoinCodeCharacter('a'));
  EXPECT_EQ(std::set<char>(kJoinCodeAlphabet.begin(), kJoinCodeAlphabet.end()).size(), kJoinCodeAlphabet.size());
}

TEST(JoinCode, BytesMapToCharactersAndUnfairOnesAreSkipped) {
  const std::size_t n = kJoinCodeAlphabet.size();
  // This is the largest multiple of n not above 256. Bytes below it map to byte % n; bytes at or
  // above it are skipped, since they would favour the first characters. With 29 characters, 256 /
  // 29 * 29 = 232, so bytes 232 to 255 are skipped.
  const std::uint8_t fair = static_cast<std::uint8_t>(256 / n * n);  // the first byte that is skipped
  // Traced: 0 and 1 give characters 0 and 1. fair and 255 are skipped. n gives character 0. 2, 3
  // and 4 give characters 2 to 4. fair - 1, a multiple of n less one, gives the last character. 5
  // gives character 5. That makes ten bytes read and eight characters.
  const std::vector<std::uint8_t> bytes = {
      0, 1, fair, 255, static_cast<std::uint8_t>(n), 2, 3, 4, static_cast<std::uint8_t>(fair - 1), 5};
  JoinCode code{};
  // The count returned includes the skipped bytes, so here it is all ten.
  ASSERT_EQ(JoinCodeFromBytes(bytes, &code), bytes.size());
  const std::string expected = {kJoinCodeAlphabet[0],
                                kJoinCodeAlphabet[1],
                                kJoinCodeAlphabet[0],
                                kJoinCodeAlphabet[2],
                                kJoinCodeAlphabet[3],
                                kJoinCodeAlphabet[4],
                                kJoinCodeAlphabet[(fair - 1) % n],
                                kJoinCodeAlphabet[5]};
  EXPECT_EQ(std::string(code.begin(), code.end()), expected);
  // Too few usable bytes: no code.
  EXPECT_EQ(JoinCodeFromBytes(std::vector<std::uint8_t>(20, 255), &code), 0u);
}

TEST(JoinCode, EveryCharacterIsReachedEqually) {
  // Each fair byte value once: every character comes up the same number of times.
  std::vector<std::uint8_t> bytes;
  // With 29 characters and codes of eight, bytes 0 to 231 fill 29 whole chunks, and 232 to 255
  // fill three chunks that hold no usable byte and give no code. Each character is then reached by
  // its eight residues, once each.
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<std::uint8_t>(b));
  std::map<char, int> seen;
  for (std::size_t at = 0; at + kJoinCodeLength <= bytes.size(); at += kJoinCodeLength) {
    JoinCode code{};
    if (JoinCodeFromBytes(std::span(bytes).subspan(at, kJoinCodeLength), &code) == 0) continue;
    for (char c : code) ++seen[c];
  }
  ASSERT_EQ(seen.size(), kJoinCodeAlphabet.size());
  for (const auto& [c, count] : seen) EXPECT_EQ(count, 8) << c;
}

TEST(JoinCode, TheSystemSourceGivesCodesOfTheAlphabet) {
  std::set<std::string> codes;
  for (int i = 0; i < 20; ++i) {
    JoinCode code{};
    std::string problem;
    ASSERT_TRUE(NewJoinCode(&code, &problem)) << problem;
    for (char c : code) EXPECT_TRUE(IsJoinCodeCharacter(c)) << c;
    codes.insert(FormatJoinCode(code));
  }
  // Twenty codes make 190 pairs; against 29^8, about 5.0e11 codes, a repeat has a chance near
  // 3.8e-10. The bound still lets one repeat through.
  EXPECT_GT(codes.size(), 18u);  // 29^8 codes: a repeat among 20 is next to impossible
}

TEST(JoinCode, ShownAndTyped) {
  JoinCode code{};
  ASSERT_TRUE(ParseJoinCode("ABCD-2345", &code));
  EXPECT_EQ(FormatJoinCode(code), "ABCD-2345");
  struct Typed {
    const char* text;
    const char* code;  // nullptr: refused
  };
  const Typed cases[] = {
      {"abcd-2345", "ABCD-2345"}, {"ABCD2345", "ABCD-2345"},
      {"xyzw-9876", "XYZW-9876"}, {"ABCD_2345", nullptr},
      {"ABCD-234", nullptr},      {"ABCD-23456", nullptr},
      {"ABC-D2345", nullptr},     {"ABCD-O345", nullptr},
      {"ABCD-1345", nullptr},     {"", nullptr},
      {"ABCD 2345", nullptr},     {"ABCD-234\xC3", nullptr},
  };
  for (const Typed& t : cases) {
    JoinCode parsed{};
    const bool ok = ParseJoinCode(t.text, &parsed);
    EXPECT_EQ(ok, t.code != nullptr) << t.text;
    if (ok && t.code) {
      EXPECT_EQ(FormatJoinCode(parsed), t.code) << t.text;
    }
  }
}

TEST(JoinCode, EqualOnlyWhenEveryCharacterIs) {
  JoinCode a{};
  ASSERT_TRUE(ParseJoinCode("ABCD-2345", &a));
  EXPECT_TRUE(JoinCodesEqual(a, a));
  for (std::size_t i = 0; i < kJoinCodeLength; ++i) {
    JoinCode b = a;
    // 'Z', or 'Y' where the character is already 'Z', so b differs from a in position i alone.
    b[i] = b[i] == 'Z' ? 'Y' : 'Z';
    EXPECT_FALSE(JoinCodesEqual(a, b)) << i;
  }
}

TEST(HostAndPort, AsAPlayerTypesThem) {
  struct Case {
    const char* text;
    const char* host;  // nullptr: refused
    std::uint16_t port;
  };
  // Ports must be 1 to 65535 and all digits. A bare IPv6 address is refused; in brackets, the
  // closing bracket must end the text or be followed by ':'. With no port given, kDefaultPort is
  // used.
  const Case cases[] = {
      {"127.0.0.1:7000", "127.0.0.1", 7000},
      {"localhost", "localhost", kDefaultPort},
      {"game.example.org:65535", "game.example.org", 65535},
      {"[::1]:8000", "::1", 8000},
      {"[::1]", "::1", kDefaultPort},
      {"host:0", nullptr, 0},
      {"host:65536", nullptr, 0},
      {"host:", nullptr, 0},
      {":7000", nullptr, 0},
      {"host:70a", nullptr, 0},
      {"host:+70", nullptr, 0},
      {"::1", nullptr, 0},
      {"[::1", nullptr, 0},
      {"[::1]7000", nullptr, 0},
      {"[]:7000", nullptr, 0},
      {"ho st", nullptr, 0},
      {"", nullptr, 0},
  };
  for (const Case& c : cases) {
    std::string host;
    std::uint16_t port = 0;
    const bool ok = ParseHostAndPort(c.text, &host, &port);
    EXPECT_EQ(ok, c.host != nullptr) << c.text;
    if (ok && c.host) {
      EXPECT_EQ(host, c.host) << c.text;
      EXPECT_EQ(port, c.port) << c.text;
    }
  }
}

}  // namespace
}  // namespace terrivox::netplay

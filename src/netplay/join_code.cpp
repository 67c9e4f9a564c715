/*
 * Makes, formats, parses and compares join codes. NewJoinCode fills 32 bytes from getrandom and
 * hands them to JoinCodeFromBytes, which turns them into alphabet characters by skipping unfair
 * bytes; it makes up to 8 draws. FormatJoinCode and ParseJoinCode convert between a code and its
 * typed forms, and JoinCodesEqual compares two codes.
 */
#include "netplay/join_code.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace terrivox::netplay {

namespace {

// The largest multiple of the alphabet's size that a byte can reach.
constexpr unsigned kFairBytes = 256 / kJoinCodeAlphabet.size() * kJoinCodeAlphabet.size();

char ToCapital(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool IsJoinCodeCharacter(char c) { return c != '\0' && kJoinCodeAlphabet.find(c) != std::string_view::npos; }

std::size_t JoinCodeFromBytes(std::span<const std::uint8_t> bytes, JoinCode* code) {
  std::size_t filled = 0;
  std::size_t used = 0;
  while (filled < kJoinCodeLength) {
    // When the bytes run out, the code may be left partly written, and 0 tells the caller to
    // discard it.
    if (used == bytes.size()) return 0;
    const std::uint8_t byte = bytes[used++];
    // For example, byte 231 gives 231 % 29 = 28, the last character 'Z'; byte 232 is skipped; byte
    // 30 gives index 1, '3'.
    if (byte >= kFairBytes) continue;
    (*code)[filled++] = kJoinCodeAlphabet[byte % kJoinCodeAlphabet.size()];
  }
  return used;
}

bool NewJoinCode(JoinCode* code, std::string* problem) {
  // Enough bytes that running out is all but impossible (each is skipped
  // with a chance of 24 in 256); if it happens, draw again.
  std::array<std::uint8_t, 4 * kJoinCodeLength> bytes{};
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::size_t got = 0;
    while (got < bytes.size()) {
      // getrandom may deliver fewer bytes than asked, so the loop adds up what arrives until the
      // array is full; EINTR only retries.
      const ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
      if (n < 0) {
        if (errno == EINTR) continue;
        *problem = std::string("the system's random source cannot be read: ") + std::strerror(errno);
        return false;
      }
      got += static_cast<std::size_t>(n);
    }
    // A result of 0 means too many bytes were skipped; the next attempt draws fresh bytes.
    if (JoinCodeFromBytes(bytes, code) != 0) return true;
  }
  *problem = "the system's random source gave too few usable bytes";
  return false;
}

std::string FormatJoinCode(const JoinCode& code) {
  std::string text(code.begin(), code.begin() + 4);
  text.push_back('-');
  text.append(code.begin() + 4, code.end());
  return text;
}

bool ParseJoinCode(std::string_view text, JoinCode* code) {
  // A 9-character text must have its dash at index 4. A dash anywhere else fails
  // IsJoinCodeCharacter.
  if (text.size() == kJoinCodeLength + 1) {
    if (text[4] != '-') return false;
  } else if (text.size() != kJoinCodeLength) {
    return false;
  }
  JoinCode parsed{};
  std::size_t filled = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.size() == kJoinCodeLength + 1 && i == 4) continue;
    const char c = ToCapital(text[i]);
    if (!IsJoinCodeCharacter(c)) return false;
    parsed[filled++] = c;
  }
  *code = parsed;
  return true;
}

bool JoinCodesEqual(const JoinCode& a, const JoinCode& b) {
  // Volatile: the compiler may not stop at the first difference.
  volatile unsigned difference = 0;
  for (std::size_t i = 0; i < kJoinCodeLength; ++i) {
    // Each differing byte leaves nonzero bits in the OR, so only fully equal codes end at 0.
    difference = difference | (static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]));
  }
  return difference == 0;
}

}  // namespace terrivox::netplay

#pragma once
// The join code: a shared secret of 8 characters that the host shows and
// the joining player types. It keeps strangers who find the port from
// taking the seat; it is no encryption, and nothing on the wire is
// encrypted.
//
// The characters come from an alphabet without the look-alikes 0/O, 1/I/L
// and U/V, drawn from the operating system's random source, and are shown
// as XXXX-XXXX.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace terrivox::netplay {

constexpr std::string_view kJoinCodeAlphabet = "23456789ABCDEFGHJKMNPQRSTWXYZ";
constexpr std::size_t kJoinCodeLength = 8;

using JoinCode = std::array<char, kJoinCodeLength>;

// Whether a character belongs to the alphabet (capitals only).
bool IsJoinCodeCharacter(char c);

// Draws a code from the operating system's random source (getrandom).
// False, with the reason, when the source cannot be read.
bool NewJoinCode(JoinCode* code, std::string* problem);

// A code from random bytes, each taken when it falls below the largest
// multiple of the alphabet's size (so every character is equally likely)
// and skipped otherwise. Answers how many bytes it used, or 0 when they ran
// out before the code was complete.
std::size_t JoinCodeFromBytes(std::span<const std::uint8_t> bytes, JoinCode* code);

// "XXXX-XXXX".
std::string FormatJoinCode(const JoinCode& code);

// A code as a person types it: XXXX-XXXX or XXXXXXXX, small letters taken
// as capitals. False for anything else.
bool ParseJoinCode(std::string_view text, JoinCode* code);

// Compares in constant time: every character is looked at whatever the
// first difference.
bool JoinCodesEqual(const JoinCode& a, const JoinCode& b);

}  // namespace terrivox::netplay

#pragma once
// Plays a byte string as what the other machine does after a valid hello,
// against a hosting network session on a fresh headless machine, and checks
// the session's promises: the libFuzzer target net_session_fuzz and the unit
// tests' replay of its corpus share it.
//
// The bytes are a script of at most kMaxSteps steps, each an opcode byte
// and its argument bytes (missing bytes read as 0): the person at the host
// types a key or a burst of keys; the other machine sends a key, a time of
// day or a page hash (every message well-formed, its index and turn near
// the game's own so that the session's decisions are reached), plays
// honestly (the hashes it owes, the key of its own turn), leaves (with any
// turn), or its link ends (lost, silent, stalled, broken). After every step
// the game plays what the session gives it, to a key wait with nothing to
// play.
//
// Checked: the game never hangs or reads past a parting; the inputs the
// host sends are numbered in order and the game read each once; an honest
// other machine never ends the game; the "Alert" box comes at most once,
// says one of the session's texts, and any battle or turn it names is one
// this machine's game reached (a number from the other machine is never
// shown).

#include <cstddef>
#include <cstdint>
#include <string>

namespace terrivox::fuzz {

inline constexpr std::size_t kMaxSteps = 48;

// The first broken promise, described; empty when all hold.
std::string CheckNetSession(const std::uint8_t* data, std::size_t size);

}  // namespace terrivox::fuzz

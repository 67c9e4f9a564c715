#pragma once
// Reads a byte string as a stream from an untrusted peer and checks the
// message reader's promises: the libFuzzer target net_messages_fuzz and the
// unit tests' replay of its corpus share it.
//
// The first byte chooses the size of the pieces the stream arrives in (1 to
// 16 bytes); the rest is the stream. It is read twice, in those pieces and
// all at once, and both readings must agree: the same messages, the same
// place and reason for a break. Every message read must be one that
// travels (its encoding read again gives it back) and the stream's bytes up
// to the last message read must be exactly those messages' encodings. A
// stream that is not broken holds back only an unfinished frame.

#include <cstddef>
#include <cstdint>
#include <string>

namespace terrivox::fuzz {

// The first broken promise, described; empty when all hold.
std::string CheckNetMessageStream(const std::uint8_t* data, std::size_t size);

}  // namespace terrivox::fuzz

/*
 * Feeds one stream to two MessageReaders, one in pieces and one all at once, and requires
 * identical results from both. It then re-encodes each message read and checks those encodings
 * against the stream's leading bytes and the leftover count.
 */
#include "net_message_stream.h"

#include <algorithm>
#include <span>
#include <vector>

#include "netplay/protocol.h"

namespace terrivox::fuzz {

using netplay::Message;
using netplay::MessageReader;

std::string CheckNetMessageStream(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {};
  // A first byte of 35 gives pieces of 1 + 35 % 16 = 4 bytes, so a 10-byte stream arrives as 4, 4
  // and 2.
  const std::size_t piece = 1 + data[0] % 16;
  const std::span<const std::uint8_t> stream(data + 1, size - 1);

  MessageReader inPieces;
  std::vector<Message> piecewise;
  for (std::size_t at = 0; at < stream.size(); at += piece) {
    const bool fine = inPieces.Feed(stream.subspan(at, std::min(piece, stream.size() - at)), &piecewise);
    // Feed must answer true exactly when the reader is not broken afterwards.
    if (fine == inPieces.broken()) return "Feed's answer and broken() disagree";
  }
  MessageReader atOnce;
  std::vector<Message> whole;
  atOnce.Feed(stream, &whole);

  if (piecewise != whole) return "pieces and the whole stream give different messages";
  if (inPieces.problem() != atOnce.problem()) {
    return "pieces and the whole stream break differently: '" + inPieces.problem() + "' and '" + atOnce.problem() +
           "'";
  }

  // The messages are exactly the stream's first frames, each in its one encoding.
  std::vector<std::uint8_t> encoded;
  for (const Message& message : whole) {
    const std::vector<std::uint8_t> frame = netplay::EncodeFrame(message);
    if (frame.size() > netplay::kFrameHeaderBytes + netplay::kMaxMessageBytes) return "a message read is too long";
    MessageReader again;
    std::vector<Message> back;
    if (!again.Feed(frame, &back) || back.size() != 1 || !(back[0] == message)) {
      return "a message read does not come back from its encoding";
    }
    encoded.insert(encoded.end(), frame.begin(), frame.end());
  }
  // The concatenated encodings must be a prefix of the stream, with no byte skipped or added
  // between frames.
  if (encoded.size() > stream.size() || !std::equal(encoded.begin(), encoded.end(), stream.begin())) {
    return "the messages read are not the stream's own frames";
  }

  if (!atOnce.broken()) {
    if (atOnce.pending() != stream.size() - encoded.size()) return "bytes lost between frames";
    // An unbroken reader may hold back less than one maximal frame, header included.
    if (atOnce.pending() >= netplay::kFrameHeaderBytes + netplay::kMaxMessageBytes) {
      return "more held back than one frame";
    }
  } else if (atOnce.problem().empty()) {
    return "a broken stream without a reason";
  }
  return {};
}

}  // namespace terrivox::fuzz

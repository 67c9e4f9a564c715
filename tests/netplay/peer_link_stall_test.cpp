// A joining program that says hello and then never reads again, with a
// small receive buffer, while it keeps sending heartbeats (so the link is
// never silent): the host's game sends much or little, its sends never wait
// for the socket, and the link ends as Stalled within about the silence
// time (the queue's bound, a write without progress, or the system's limit
// on bytes the peer's shut window leaves unsent).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "netplay/peer_link.h"
#include "support/eventually.h"

namespace terrivox::netplay {
namespace {

using namespace std::chrono_literals;

constexpr const char* kProgram = "1.0.0";

JoinCode Code() {
  JoinCode code{};
  EXPECT_TRUE(ParseJoinCode("ABCD-2345", &code));
  return code;
}

// The peer: connects with a receive buffer of `receiveBuffer` bytes, says
// hello, reads the welcome and nothing after it; sends a heartbeat every
// `every` until it goes.
class NonReader {
 public:
  NonReader(std::uint16_t port, int receiveBuffer, std::chrono::milliseconds every) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    // Before the connection, so that the window it offers is small from the start.
    setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    const std::vector<std::uint8_t> hello = EncodeFrame(Hello{kProtocolVersion, kProgram, Code()});
    if (send(fd_, hello.data(), hello.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(hello.size())) return;
    welcomed_ = ReadWelcome();
    heartbeats_ = std::thread([this, every] { Beat(every); });
  }
  ~NonReader() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    if (heartbeats_.joinable()) heartbeats_.join();
    close(fd_);
  }
  bool welcomed() const { return welcomed_; }

 private:
  bool ReadWelcome() {
    MessageReader reader;
    std::vector<Message> messages;
    const Deadline deadline("the welcome", 10s);
    while (messages.empty() && !deadline.Passed()) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      // One byte at a time: nothing after the welcome is taken.
      std::uint8_t byte = 0;
      if (recv(fd_, &byte, 1, 0) != 1) return false;
      if (!reader.Feed(std::span(&byte, 1), &messages)) return false;
    }
    return messages.size() == 1 && KindOf(messages[0]) == MessageKind::Welcome;
  }

  // The pace of a live peer's heartbeats, until the test ends it.
  void Beat(std::chrono::milliseconds every) {
    const std::vector<std::uint8_t> beat = EncodeFrame(Heartbeat{});
    std::unique_lock lock(mutex_);
    while (!changed_.wait_for(lock, every, [this] { return stop_; })) {
      if (send(fd_, beat.data(), beat.size(), MSG_NOSIGNAL | MSG_DONTWAIT) <= 0) return;
    }
  }

  int fd_ = -1;
  bool welcomed_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stop_ = false;
  std::thread heartbeats_;
};

struct StallCase {
  const char* what;
  std::uint32_t keys;  // Key messages the host's game sends at once
};

void PrintTo(const StallCase& c, std::ostream* out) { *out << c.what; }

class PeerLinkStall : public ::testing::TestWithParam<StallCase> {};

TEST_P(PeerLinkStall, APeerThatStopsReadingEndsTheLinkAndNeverHoldsTheSender) {
  Timeouts timeouts;
  timeouts.hello = 5s;
  timeouts.heartbeat = 50ms;
  timeouts.silence = 1s;  // the peer's heartbeats come every 50 ms: never silent
  std::string problem;
  auto listener = HostListener::Listen(0, Code(), kProgram, timeouts, nullptr, &problem);
  ASSERT_TRUE(listener) << problem;
  NonReader peer(listener->port(), 1024, 50ms);
  ASSERT_TRUE(peer.welcomed());
  std::unique_ptr<PeerLink> link;
  ASSERT_EQ(listener->WaitForPlayer(5s, &link), HostListener::Wait::Joined);

  struct Ended {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<PeerEnd> end;
  };
  auto ended = std::make_shared<Ended>();
  link->Start([](const Message&) {},
              [ended](const PeerEnd& end) {
                const std::lock_guard lock(ended->mutex);
                ended->end = end;
                ended->changed.notify_all();
              });

  // The game's thread: every send returns whatever the peer does.
  {
    const HangWatch watch(std::string("the sends of ") + GetParam().what + " to return");
    for (std::uint32_t i = 0; i < GetParam().keys; ++i) link->Send(KeyInput{i, '6', 0x07});
  }
  const auto sent = std::chrono::steady_clock::now();

  std::unique_lock lock(ended->mutex);
  ASSERT_TRUE(ended->changed.wait_for(lock, 20s, [&] { return ended->end.has_value(); }))
      << "the link never ended";
  EXPECT_EQ(ended->end->why, PeerGone::Stalled) << ended->end->detail;
  // A figure, not a verdict: the end within about the silence time (1 s).
  std::printf("%s: ended %lld ms after the last send (%s)\n", GetParam().what,
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent)
                      .count()),
              ended->end->detail.c_str());
}

INSTANTIATE_TEST_SUITE_P(Sends, PeerLinkStall,
                         ::testing::Values(
                             // 8 MB: far past the queue's bound.
                             StallCase{"a flood", 1'000'000},
                             // 40 KB: past the peer's buffer, within this side's.
                             StallCase{"a trickle", 5'000}),
                         [](const ::testing::TestParamInfo<StallCase>& info) {
                           return info.param.keys > 100'000 ? std::string("Flood") : std::string("Trickle");
                         });

}  // namespace
}  // namespace terrivox::netplay

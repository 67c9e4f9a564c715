// The link between two machines over loopback: the host refuses every
// hostile or mistaken peer with a reason and keeps listening whatever
// strangers do (silent connections by the hundred, churn, wrong codes),
// takes a real player afterwards and tells a second one the seat is taken;
// messages flow both ways
// in order; a farewell, a closed connection, silence and a broken stream
// each end the link as what they are. Short deadlines keep it quick.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "netplay/peer_link.h"
#include "support/eventually.h"

namespace terrivox::netplay {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kProgram = "1.0.0";

Timeouts Quick() {
  Timeouts t;
  t.connect = 2s;
  t.hello = 300ms;
  t.answer = 1s;
  t.heartbeat = 50ms;
  t.silence = 2s;
  t.farewell = 500ms;
  return t;
}

JoinCode Code(std::string_view text) {
  JoinCode code{};
  EXPECT_TRUE(ParseJoinCode(text, &code));
  return code;
}

// What the host said, kept for the test.
struct Lines {
  std::mutex mutex;
  std::vector<std::string> lines;
  HostListener::Say Say() {
    return [this](std::string_view line) {
      const std::lock_guard lock(mutex);
      lines.emplace_back(line);
    };
  }
  std::string All() {
    const std::lock_guard lock(mutex);
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
  }
};

// A peer that speaks raw bytes: whatever a hostile program might send.
class RawPeer {
 public:
  // From `from` (another loopback address stands for another machine).
  explicit RawPeer(std::uint16_t port, const char* from = nullptr) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (from) {
      sockaddr_in source{};
      source.sin_family = AF_INET;
      inet_pton(AF_INET, from, &source.sin_addr);
      EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source), 0) << from;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawPeer() { close(fd_); }
  bool connected() const { return connected_; }
  void Send(const Bytes& bytes) {
    ASSERT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }
  // Everything until the host closes, or the deadline.
  Bytes ReadToEnd(std::chrono::milliseconds deadline = 3s) {
    Bytes got;
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      std::uint8_t buffer[256];
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        closedByHost_ = true;
        break;
      }
      got.insert(got.end(), buffer, buffer + n);
    }
    return got;
  }
  bool closedByHost() const { return closedByHost_; }

 private:
  int fd_ = -1;
  bool connected_ = false;
  bool closedByHost_ = false;
};

MessageKind FirstKindIn(const Bytes& bytes) {
  MessageReader reader;
  std::vector<Message> got;
  reader.Feed(bytes, &got);
  return got.empty() ? MessageKind::Heartbeat : KindOf(got[0]);
}

std::string RefusalIn(const Bytes& bytes) {
  MessageReader reader;
  std::vector<Message> got;
  reader.Feed(bytes, &got);
  if (got.size() != 1 || KindOf(got[0]) != MessageKind::Refusal) return "(no refusal)";
  return std::get<Refusal>(got[0]).text;
}

// Messages and the end of one link, collected. The callbacks hold the
// collected state: a link ending as the test's objects go may still call
// them after the Inbox itself is gone.
struct Inbox {
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Message> messages;
    std::optional<PeerEnd> end;
  };
  std::shared_ptr<State> state = std::make_shared<State>();
  // What came, for reading once the waits have said it is all there.
  std::vector<Message>& messages = state->messages;

  void Start(PeerLink& link) {
    link.Start(
        [state = state](const Message& m) {
          const std::lock_guard lock(state->mutex);
          state->messages.push_back(m);
          state->changed.notify_all();
        },
        [state = state](const PeerEnd& e) {
          const std::lock_guard lock(state->mutex);
          state->end = e;
          state->changed.notify_all();
        });
  }
  bool WaitFor(std::size_t count, std::chrono::milliseconds deadline = 3s) {
    std::unique_lock lock(state->mutex);
    return state->changed.wait_for(lock, deadline, [&] { return state->messages.size() >= count; });
  }
  // What came so far, read under the lock: the link's thread may still add.
  std::size_t MessageCount() {
    const std::lock_guard lock(state->mutex);
    return state->messages.size();
  }
  bool Ended() {
    const std::lock_guard lock(state->mutex);
    return state->end.has_value();
  }
  std::optional<PeerEnd> WaitForEnd(std::chrono::milliseconds deadline = 3s) {
    std::unique_lock lock(state->mutex);
    state->changed.wait_for(lock, deadline, [&] { return state->end.has_value(); });
    return state->end;
  }
};

struct Pair {
  std::unique_ptr<HostListener> listener;
  std::unique_ptr<PeerLink> host;
  std::unique_ptr<PeerLink> joiner;
};

Pair Connect(const Timeouts& hostTimeouts = Quick(), const Timeouts& joinTimeouts = Quick()) {
  Pair pair;
  std::string problem;
  pair.listener = HostListener::Listen(0, Code("ABCD-2345"), kProgram, hostTimeouts, nullptr, &problem);
  EXPECT_TRUE(pair.listener) << problem;
  if (!pair.listener) return pair;
  pair.joiner = JoinHost("127.0.0.1", pair.listener->port(), Code("ABCD-2345"), kProgram, joinTimeouts, &problem);
  EXPECT_TRUE(pair.joiner) << problem;
  EXPECT_EQ(pair.listener->WaitForPlayer(3s, &pair.host), HostListener::Wait::Joined);
  return pair;
}

TEST(PeerLink, MessagesFlowBothWaysInOrder) {
  Pair pair = Connect();
  ASSERT_TRUE(pair.host && pair.joiner);
  Inbox atHost, atJoiner;
  atHost.Start(*pair.host);
  atJoiner.Start(*pair.joiner);
  for (std::uint32_t i = 0; i < 200; ++i) pair.host->Send(KeyInput{i, static_cast<std::uint8_t>(i), 0});
  pair.host->Send(TimerInput{200, 43'200'054});
  pair.joiner->Send(PageHash{1, 7, 99});
  ASSERT_TRUE(atJoiner.WaitFor(201));
  ASSERT_TRUE(atHost.WaitFor(1));
  for (std::uint32_t i = 0; i < 200; ++i) {
    ASSERT_TRUE(atJoiner.messages[i] == Message{KeyInput(i, static_cast<std::uint8_t>(i), 0)}) << i;
  }
  EXPECT_TRUE(atJoiner.messages[200] == Message{TimerInput(200, 43'200'054)});
  EXPECT_TRUE(atHost.messages[0] == Message{PageHash(1, 7, 99)});
  // Heartbeats (every 50 ms here) are not handed on.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(atHost.MessageCount(), 1u);
  EXPECT_FALSE(atHost.Ended());
}

TEST(PeerLink, AFarewellReachesThePeerAfterEverythingBeforeIt) {
  Pair pair = Connect();
  ASSERT_TRUE(pair.host && pair.joiner);
  Inbox atHost, atJoiner;
  atHost.Start(*pair.host);
  atJoiner.Start(*pair.joiner);
  pair.joiner->Send(KeyInput{0, 'n', 0x31});
  const auto start = std::chrono::steady_clock::now();
  pair.joiner->Farewell(Leave{LeaveReason::Left, 0});
  const std::optional<PeerEnd> end = atHost.WaitForEnd();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->why, PeerGone::Left);
  ASSERT_EQ(atHost.MessageCount(), 1u);
  EXPECT_TRUE(atHost.messages[0] == Message{KeyInput(0, 'n', 0x31)});
  // The host closes on the leave, so the farewell need not wait its time out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 450ms);
  pair.joiner.reset();
}

TEST(PeerLink, DifferingScreensTravelWithTheirTurn) {
  Pair pair = Connect();
  ASSERT_TRUE(pair.host && pair.joiner);
  Inbox atHost;
  atHost.Start(*pair.host);
  Inbox atJoiner;
  atJoiner.Start(*pair.joiner);
  pair.host->Farewell(Leave{LeaveReason::ScreensDiffer, 12});
  const std::optional<PeerEnd> end = atJoiner.WaitForEnd();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->why, PeerGone::ScreensDiffer);
  EXPECT_EQ(end->turn, 12u);
}

TEST(PeerLink, AConnectionClosedWithoutAWordIsLost) {
  Pair pair = Connect();
  ASSERT_TRUE(pair.host && pair.joiner);
  Inbox atHost;
  atHost.Start(*pair.host);
  pair.joiner.reset();
  const std::optional<PeerEnd> end = atHost.WaitForEnd();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->why, PeerGone::Lost);
}

TEST(PeerLink, SilenceEndsTheLink) {
  Timeouts hostTimeouts = Quick();
  hostTimeouts.silence = 300ms;
  Timeouts joinTimeouts = Quick();
  joinTimeouts.heartbeat = 10s;  // the joining machine says nothing
  Pair pair = Connect(hostTimeouts, joinTimeouts);
  ASSERT_TRUE(pair.host && pair.joiner);
  Inbox atHost, atJoiner;
  atHost.Start(*pair.host);
  atJoiner.Start(*pair.joiner);
  const auto start = std::chrono::steady_clock::now();
  const std::optional<PeerEnd> end = atHost.WaitForEnd();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->why, PeerGone::Silent);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 250ms);
}

TEST(PeerLink, HeartbeatsKeepAQuietLinkAlive) {
  Timeouts t = Quick();
  t.silence = 300ms;
  t.heartbeat = 50ms;
  Pair pair = Connect(t, t);
  ASSERT_TRUE(pair.host && pair.joiner);
  Inbox atHost, atJoiner;
  atHost.Start(*pair.host);
  atJoiner.Start(*pair.joiner);
  std::this_thread::sleep_for(1s);
  EXPECT_FALSE(atHost.Ended());
  EXPECT_FALSE(atJoiner.Ended());
}

// A joining program of another mind: the hello by hand, then whatever it likes.
TEST(PeerLink, ABrokenStreamAfterTheWelcomeEndsTheLink) {
  Lines lines;
  std::string problem;
  auto listener = HostListener::Listen(0, Code("ABCD-2345"), kProgram, Quick(), lines.Say(), &problem);
  ASSERT_TRUE(listener) << problem;
  RawPeer raw(listener->port());
  ASSERT_TRUE(raw.connected());
  raw.Send(EncodeFrame(Hello{kProtocolVersion, kProgram, Code("ABCD-2345")}));
  std::unique_ptr<PeerLink> host;
  ASSERT_EQ(listener->WaitForPlayer(3s, &host), HostListener::Wait::Joined);
  Inbox atHost;
  atHost.Start(*host);
  raw.Send(EncodeFrame(KeyInput{0, 'y', 0x15}));
  raw.Send({0, 70});  // a frame over the limit
  const std::optional<PeerEnd> end = atHost.WaitForEnd();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->why, PeerGone::Broken);
  EXPECT_NE(end->detail.find("frame of 70 bytes"), std::string::npos) << end->detail;
  EXPECT_EQ(atHost.MessageCount(), 1u);
  EXPECT_TRUE(raw.ReadToEnd().size() >= 3u);  // the welcome came, then the close
  EXPECT_TRUE(raw.closedByHost());
}

struct Hostile {
  const char* what;
  Bytes bytes;
  const char* refusal;  // in the refusal text the peer gets
  const char* line;     // in the line the host says
};

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Every refusal said in a line of its own.
AdmissionLimits EveryLine() {
  AdmissionLimits limits;
  limits.summary = 0ms;
  return limits;
}

TEST(HostListener, RefusesEveryHostilePeerAndStillTakesAPlayer) {
  Lines lines;
  std::string problem;
  auto listener =
      HostListener::Listen(0, Code("ABCD-2345"), kProgram, Quick(), lines.Say(), &problem, EveryLine());
  ASSERT_TRUE(listener) << problem;
  const Bytes hello = EncodeFrame(Hello{kProtocolVersion, kProgram, Code("ABCD-2345")});
  const Hostile cases[] = {
      {"a wrong code", EncodeFrame(Hello{kProtocolVersion, kProgram, Code("ABCD-2346")}), "wrong join code",
       "wrong join code (1 from its address in the last minute)"},
      {"another protocol", EncodeFrame(Hello{kProtocolVersion + 1, kProgram, Code("ABCD-2345")}),
       "versions differ: host terrivox 1.0.0 protocol 1",
       "versions differ (host terrivox 1.0.0 protocol 1, peer terrivox 1.0.0 protocol 2)"},
      {"another program", EncodeFrame(Hello{kProtocolVersion, "1.0.1", Code("ABCD-2345")}),
       "versions differ: host terrivox 1.0.0 protocol 1",
       "versions differ (host terrivox 1.0.0 protocol 1, peer terrivox 1.0.1 protocol 1)"},
      {"an oversized frame", Bytes{0x10, 0x00, 1, 2, 3}, "that was no hello: frame of 4096 bytes", "no hello"},
      {"garbage", Bytes{'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P'}, "that was no hello", "no hello"},
      {"a half frame, then silence", Bytes(hello.begin(), hello.begin() + 9), "no hello within the time allowed",
       "no hello in time"},
      {"silence", Bytes{}, "no hello within the time allowed", "no hello in time"},
      {"a key before the hello", EncodeFrame(KeyInput{0, 'a', 0x1E}), "a hello, and nothing else, comes first",
       "besides one hello"},
      {"two hellos", Concat(hello, hello), "a hello, and nothing else, comes first", "besides one hello"},
      {"a hello with a code of the wrong alphabet", Concat(Bytes(hello.begin(), hello.end() - 1), Bytes{'O'}),
       "malformed join code", "no hello"},
  };
  for (const Hostile& c : cases) {
    RawPeer raw(listener->port());
    ASSERT_TRUE(raw.connected()) << c.what;
    if (!c.bytes.empty()) raw.Send(c.bytes);
    const Bytes answer = raw.ReadToEnd();
    EXPECT_TRUE(raw.closedByHost()) << c.what;
    EXPECT_NE(RefusalIn(answer).find(c.refusal), std::string::npos) << c.what << ": " << RefusalIn(answer);
    std::unique_ptr<PeerLink> none;
    EXPECT_EQ(listener->WaitForPlayer(0ms, &none), HostListener::Wait::Waiting) << c.what;
  }
  const std::string said = lines.All();
  for (const Hostile& c : cases) EXPECT_NE(said.find(c.line), std::string::npos) << c.what << "\n" << said;
  // Someone simply gone before saying anything.
  { RawPeer gone(listener->port()); }
  // And a real player still gets in.
  auto joiner = JoinHost("127.0.0.1", listener->port(), Code("abcd2345"), kProgram, Quick(), &problem);
  ASSERT_TRUE(joiner) << problem;
  std::unique_ptr<PeerLink> host;
  EXPECT_EQ(listener->WaitForPlayer(3s, &host), HostListener::Wait::Joined);
  EXPECT_TRUE(host);
  EXPECT_NE(lines.All().find("a player joined from 127.0.0.1:"), std::string::npos) << lines.All();
  // The seat is taken: the next one is told so while the listener lives,
  // and finds no one listening after.
  auto second = JoinHost("127.0.0.1", listener->port(), Code("ABCD-2345"), kProgram, Quick(), &problem);
  EXPECT_FALSE(second);
  EXPECT_EQ(problem, "the host refused: the game already has its second player");
  const std::uint16_t port = listener->port();
  listener.reset();
  RawPeer late(port);
  EXPECT_FALSE(late.connected());
}

// Quick to forgive wrong codes, so that a test can send many.
AdmissionLimits Forgiving() {
  AdmissionLimits limits;
  limits.firstDelay = 1ms;
  limits.maxDelay = 20ms;
  limits.summary = 0ms;
  return limits;
}

TEST(HostListener, WrongCodesNeverCloseTheDoor) {
  Lines lines;
  std::string problem;
  auto listener =
      HostListener::Listen(0, Code("ABCD-2345"), kProgram, Quick(), lines.Say(), &problem, Forgiving());
  ASSERT_TRUE(listener) << problem;
  const std::uint16_t port = listener->port();
  for (int i = 1; i <= 8; ++i) {
    auto joiner = JoinHost("127.0.0.1", port, Code("ZZZZ-ZZZZ"), kProgram, Quick(), &problem);
    EXPECT_FALSE(joiner);
    EXPECT_EQ(problem, "the host refused: wrong join code") << i;
    std::unique_ptr<PeerLink> none;
    ASSERT_EQ(listener->WaitForPlayer(0ms, &none), HostListener::Wait::Waiting) << i;
  }
  EXPECT_NE(lines.All().find("wrong join code (8 from its address in the last minute)"), std::string::npos)
      << lines.All();
  EXPECT_EQ(lines.All().find("no longer"), std::string::npos) << lines.All();
  // The right code still gets in, from the same address.
  auto joiner = JoinHost("127.0.0.1", port, Code("ABCD-2345"), kProgram, Quick(), &problem);
  ASSERT_TRUE(joiner) << problem;
  std::unique_ptr<PeerLink> host;
  EXPECT_EQ(listener->WaitForPlayer(3s, &host), HostListener::Wait::Joined);
}

TEST(HostListener, HundredsOfSilentConnectionsCannotKeepThePlayerOut) {
  std::string problem;
  AdmissionLimits limits;
  limits.waiting = 40;
  limits.waitingPerSource = 20;
  Timeouts slow = Quick();
  slow.hello = 30s;  // the silent ones would stay for the whole test
  auto listener = HostListener::Listen(0, Code("ABCD-2345"), kProgram, slow, nullptr, &problem, limits);
  ASSERT_TRUE(listener) << problem;
  std::vector<std::unique_ptr<RawPeer>> silent;
  for (int i = 0; i < 150; ++i) {
    silent.push_back(std::make_unique<RawPeer>(listener->port(), i % 2 ? "127.0.0.1" : "127.0.0.3"));
    ASSERT_TRUE(silent.back()->connected()) << i;
  }
  // From the same address as half of them.
  auto joiner = JoinHost("127.0.0.1", listener->port(), Code("ABCD-2345"), kProgram, Quick(), &problem);
  ASSERT_TRUE(joiner) << problem;
  std::unique_ptr<PeerLink> host;
  EXPECT_EQ(listener->WaitForPlayer(3s, &host), HostListener::Wait::Joined);
  // The oldest were closed to make room, without a word.
  const Bytes first = silent.front()->ReadToEnd();
  EXPECT_TRUE(silent.front()->closedByHost());
  EXPECT_TRUE(first.empty());
}

// The process's open descriptors.
std::size_t OpenDescriptors() {
  std::size_t count = 0;
  for (int fd = 0; fd < 4096; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) ++count;
  }
  return count;
}

TEST(HostListener, OutOfDescriptorsTheOldestWaitingMakesRoom) {
  std::string problem;
  Timeouts slow = Quick();
  slow.hello = 30s;  // the silent ones would hold their descriptors for the whole test
  auto listener = HostListener::Listen(0, Code("ABCD-2345"), kProgram, slow, nullptr, &problem);
  ASSERT_TRUE(listener) << problem;
  // The clients' sockets first: once the limit is low, only the host's
  // accepting needs new descriptors.
  std::vector<int> silent(60);
  for (int& fd : silent) fd = socket(AF_INET, SOCK_STREAM, 0);
  const int player = socket(AF_INET, SOCK_STREAM, 0);
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit low = before;
  low.rlim_cur = OpenDescriptors() + 10;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(listener->port());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (const int fd : silent) EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(connect(player, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const Bytes hello = EncodeFrame(Hello{kProtocolVersion, kProgram, Code("ABCD-2345")});
  ASSERT_EQ(send(player, hello.data(), hello.size(), MSG_NOSIGNAL), static_cast<ssize_t>(hello.size()));
  std::unique_ptr<PeerLink> host;
  const HostListener::Wait wait = listener->WaitForPlayer(10s, &host);
  setrlimit(RLIMIT_NOFILE, &before);
  EXPECT_EQ(wait, HostListener::Wait::Joined);
  Bytes welcome(64);
  pollfd p{player, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 3000), 1);
  welcome.resize(static_cast<std::size_t>(std::max<ssize_t>(recv(player, welcome.data(), welcome.size(), 0), 0)));
  EXPECT_EQ(FirstKindIn(welcome), MessageKind::Welcome);
  for (const int fd : silent) close(fd);
  close(player);
}

TEST(HostListener, AnotherAddresssWrongCodesDoNotDelayTheRightOne) {
  std::string problem;
  AdmissionLimits limits;
  limits.firstDelay = 30s;  // the guessing address waits long after its first wrong code
  limits.maxDelay = 30s;
  auto listener = HostListener::Listen(0, Code("ABCD-2345"), kProgram, Quick(), nullptr, &problem, limits);
  ASSERT_TRUE(listener) << problem;
  const Bytes wrong = EncodeFrame(Hello{kProtocolVersion, kProgram, Code("ABCD-2346")});
  RawPeer first(listener->port(), "127.0.0.2");
  first.Send(wrong);
  EXPECT_EQ(RefusalIn(first.ReadToEnd()), "wrong join code");
  // Its next guesses wait for their check...
  std::vector<std::unique_ptr<RawPeer>> guesses;
  for (int i = 0; i < 6; ++i) {
    guesses.push_back(std::make_unique<RawPeer>(listener->port(), "127.0.0.2"));
    guesses.back()->Send(wrong);
  }
  // ...while the right code from elsewhere is checked at once.
  auto joiner = JoinHost("127.0.0.1", listener->port(), Code("ABCD-2345"), kProgram, Quick(), &problem);
  ASSERT_TRUE(joiner) << problem;
  std::unique_ptr<PeerLink> host;
  EXPECT_EQ(listener->WaitForPlayer(3s, &host), HostListener::Wait::Joined);
  // The held guesses learn only that the seat is taken.
  for (auto& guess : guesses) {
    EXPECT_EQ(RefusalIn(guess->ReadToEnd()), "the game already has its second player");
  }
}

TEST(HostListener, TwoRightCodesAtOnceTheSecondHearsTheSeatIsTaken) {
  std::string problem;
  auto listener = HostListener::Listen(0, Code("ABCD-2345"), kProgram, Quick(), nullptr, &problem);
  ASSERT_TRUE(listener) << problem;
  const Bytes hello = EncodeFrame(Hello{kProtocolVersion, kProgram, Code("ABCD-2345")});
  RawPeer one(listener->port());
  RawPeer two(listener->port());
  ASSERT_TRUE(one.connected() && two.connected());
  one.Send(hello);
  two.Send(hello);
  std::unique_ptr<PeerLink> host;
  ASSERT_EQ(listener->WaitForPlayer(3s, &host), HostListener::Wait::Joined);
  const Bytes toOne = one.ReadToEnd(500ms);
  const Bytes toTwo = two.ReadToEnd(3s);
  const bool oneWon = FirstKindIn(toOne) == MessageKind::Welcome;
  EXPECT_EQ(FirstKindIn(oneWon ? toOne : toTwo), MessageKind::Welcome);
  EXPECT_EQ(RefusalIn(oneWon ? toTwo : toOne), "the game already has its second player");
  EXPECT_TRUE((oneWon ? two : one).closedByHost());
  // Both still connected as the listener ends: the silent one hears it too.
  RawPeer third(listener->port());
  ASSERT_TRUE(third.connected());
  listener.reset();
  EXPECT_EQ(RefusalIn(third.ReadToEnd()), "the game already has its second player");
}

TEST(HostListener, ChurnIsSummedUpInAtMostALineASecond) {
  Lines lines;
  std::string problem;
  auto listener = HostListener::Listen(0, Code("ABCD-2345"), kProgram, Quick(), lines.Say(), &problem);
  ASSERT_TRUE(listener) << problem;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 2000; ++i) RawPeer gone(listener->port());
  // Every one of them counted in a line once the summaries are out.
  std::size_t counted = 0;
  const Deadline deadline("the summaries of 2000 closed connections");
  while (counted < 2000) {
    ASSERT_TRUE(deadline.InTime()) << counted << "\n" << lines.All();
    std::this_thread::sleep_for(10ms);
    counted = 0;
    const std::lock_guard lock(lines.mutex);
    // A summary counts its number, a line about one connection one.
    for (const std::string& line : lines.lines) {
      const bool summary =
          line.starts_with("refused ") && line.size() > 8 && std::isdigit(static_cast<unsigned char>(line[8]));
      counted += summary ? std::stoul(line.substr(8)) : 1;
    }
  }
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
  const std::string said = lines.All();
  EXPECT_LE(std::count(said.begin(), said.end(), '\n'), seconds.count() + 2) << said;
}

TEST(JoinHost, SaysWhyItCannotJoin) {
  std::string problem;
  auto listener = HostListener::Listen(0, Code("ABCD-2345"), kProgram, Quick(), nullptr, &problem);
  ASSERT_TRUE(listener) << problem;
  auto joiner = JoinHost("127.0.0.1", listener->port(), Code("ABCD-2345"), "2.0", Quick(), &problem);
  EXPECT_FALSE(joiner);
  EXPECT_EQ(problem,
            "the host refused: versions differ: host terrivox 1.0.0 protocol 1, this is terrivox 2.0 protocol 1");
  const std::uint16_t port = listener->port();
  listener.reset();  // nobody listens there any more
  joiner = JoinHost("127.0.0.1", port, Code("ABCD-2345"), kProgram, Quick(), &problem);
  EXPECT_FALSE(joiner);
  EXPECT_NE(problem.find("cannot connect to the host"), std::string::npos) << problem;
  joiner = JoinHost("no-such-host.invalid", port, Code("ABCD-2345"), kProgram, Quick(), &problem);
  EXPECT_FALSE(joiner);
  EXPECT_NE(problem.find("cannot find the host"), std::string::npos) << problem;
}

TEST(JoinHost, AHostThatNeverAnswersRunsOutOfTime) {
  // A listening socket that accepts and then says nothing.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(fd, 1), 0);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  std::string problem;
  const auto start = std::chrono::steady_clock::now();
  auto joiner = JoinHost("127.0.0.1", ntohs(address.sin_port), Code("ABCD-2345"), kProgram, Quick(), &problem);
  EXPECT_FALSE(joiner);
  EXPECT_EQ(problem, "the host did not answer the hello in time");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  close(fd);
}

TEST(HostListener, APortInUseIsSaid) {
  std::string problem;
  auto first = HostListener::Listen(0, Code("ABCD-2345"), kProgram, Quick(), nullptr, &problem);
  ASSERT_TRUE(first) << problem;
  auto second = HostListener::Listen(first->port(), Code("ABCD-2345"), kProgram, Quick(), nullptr, &problem);
  EXPECT_FALSE(second);
  EXPECT_NE(problem.find("cannot listen on port " + std::to_string(first->port())), std::string::npos) << problem;
}

}  // namespace
}  // namespace terrivox::netplay

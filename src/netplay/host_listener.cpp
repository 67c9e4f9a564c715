// The host's listening socket. Every connection must send one hello within
// the hello time; the host answers a wrong program or protocol version,
// anything that is no hello and silence with a refusal and closes the
// connection. A hello with the same versions waits for its code's check,
// which the admission (admission.h) paces per source: a wrong code is
// refused and slows its source down, and the host keeps listening whatever
// strangers do. The first right code gets the welcome and the seat; every
// hello after it, "the game already has its second player", until the
// listener ends. Out of descriptors, it closes the oldest waiting
// connection, or waits a moment, and goes on accepting.

#include <sys/resource.h>

#include <cerrno>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>

#include "netplay/admission.h"
#include "netplay/network_thread.h"

namespace terrivox::netplay {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kSeatTaken = "the game already has its second player";
constexpr const char* kTooManyWrong = "too many wrong join codes from this address, try later";
constexpr const char* kTooManyWrongInAll = "too many wrong join codes from many addresses, try later";
// After a refusal, the peer's close is awaited this long before the host
// closes (a close with the peer's bytes unread would reset the connection
// and could lose the refusal).
constexpr std::chrono::milliseconds kLinger{500};
// When the system lets no connection in and none waits to be closed.
constexpr std::chrono::milliseconds kAcceptRetry{100};
// Connections taken from the queue and refused as the listening ends.
constexpr int kDrainLimit = 256;

// A connection that has not yet been answered.
struct Pending {
  Pending(asio::io_context& io, asio::ip::tcp::socket s, std::uint64_t i, std::string from)
      : id(i), socket(std::move(s)), timer(io), name(RemoteName(socket)), source(std::move(from)) {}
  std::uint64_t id;
  asio::ip::tcp::socket socket;
  asio::steady_timer timer;  // the hello's deadline, then the linger after a refusal
  std::string name;
  std::string source;
  MessageReader reader;
  std::array<std::uint8_t, 128> buffer{};
  std::vector<std::uint8_t> answer;
  Hello hello;
  bool held = false;       // its hello waits for the code's check
  bool lingering = false;  // refused, awaiting the peer's close
  bool answered = false;
  bool closed = false;
};

std::string VersionsText(std::string_view program, std::uint16_t protocol) {
  return "terrivox " + std::string(program) + " protocol " + std::to_string(protocol);
}

std::string SourceOfEndpoint(const asio::ip::tcp::endpoint& endpoint) {
  const asio::ip::address address = endpoint.address();
  if (address.is_v4()) {
    const auto bytes = address.to_v4().to_bytes();
    return SourceOf(bytes);
  }
  const auto bytes = address.to_v6().to_bytes();
  return SourceOf(bytes);
}

// Waiting connections take at most half the descriptors the process may
// open, so that the flood meets the admission's limit before the system's.
std::size_t DescriptorShare() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return std::numeric_limits<std::size_t>::max();
  }
  return limit.rlim_cur > 48 ? static_cast<std::size_t>((limit.rlim_cur - 16) / 2) : 16;
}

bool OutOfRoom(const asio::error_code& error) {
  const int code = error.value();
  return code == EMFILE || code == ENFILE || code == ENOBUFS || code == ENOMEM;
}

}  // namespace

class HostListener::Impl : public std::enable_shared_from_this<HostListener::Impl> {
 public:
  Impl(asio::io_context& io, const JoinCode& code, std::string program, const Timeouts& timeouts,
       HostListener::Say say, const AdmissionLimits& limits)
      : io_(io),
        acceptor_(io),
        retry_(io),
        gate_(io),
        summary_(io),
        code_(code),
        program_(std::move(program)),
        timeouts_(timeouts),
        say_(std::move(say)),
        admission_(limits),
        log_(limits.summary),
        lingerLimit_(std::max<std::size_t>(4, limits.waiting / 4)) {}

  bool Open(std::uint16_t port, std::string* problem) {
    asio::error_code error;
    // Both families on one socket where the system allows it, else IPv4 alone.
    if (OpenOn(asio::ip::tcp::endpoint(asio::ip::tcp::v6(), port), true, &error)) return true;
    if (OpenOn(asio::ip::tcp::endpoint(asio::ip::tcp::v4(), port), false, &error)) return true;
    *problem = "cannot listen on port " + std::to_string(port) + ": " + error.message();
    return false;
  }

  std::uint16_t port() const { return port_; }

  void Begin() {
    asio::post(io_, [self = shared_from_this()] { self->AcceptNext(); });
  }

  Wait WaitForPlayer(std::chrono::milliseconds slice, std::unique_ptr<PeerLink>* link,
                     const std::shared_ptr<NetworkThread>& thread) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, slice, [this] { return state_ != Wait::Waiting; });
    if (state_ == Wait::Joined && joined_) {
      *link = std::make_unique<PeerLink>(thread, std::move(joined_));
      joined_.reset();
    }
    return state_;
  }

  // Stops listening and refuses every waiting connection; any thread but
  // the network thread. Nothing is said after it.
  void Close() {
    asio::post(io_, [self = shared_from_this()] { self->StopListening(); });
    {
      std::unique_lock lock(mutex_);
      changed_.wait_for(lock, std::chrono::seconds(1), [this] { return listeningEnded_; });
    }
    const std::lock_guard lock(sayMutex_);
    muted_ = true;
  }

 private:
  enum class Seat { Open, Reserved, Taken };

  bool OpenOn(const asio::ip::tcp::endpoint& endpoint, bool bothFamilies, asio::error_code* error) {
    asio::error_code ignored;
    acceptor_.close(ignored);
    acceptor_.open(endpoint.protocol(), *error);
    if (*error) return false;
    acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true), ignored);
    if (bothFamilies) {
      acceptor_.set_option(asio::ip::v6_only(false), *error);
      if (*error) return false;
    }
    acceptor_.bind(endpoint, *error);
    if (!*error) acceptor_.listen(asio::socket_base::max_listen_connections, *error);
    if (*error) {
      acceptor_.close(ignored);
      return false;
    }
    port_ = acceptor_.local_endpoint(ignored).port();
    return true;
  }

  // --- Network thread only ---

  void AcceptNext() {
    if (stopped_) return;
    acceptor_.async_accept(
        [self = shared_from_this()](const asio::error_code& error, asio::ip::tcp::socket socket) {
          self->OnAccept(error, std::move(socket));
        });
  }

  void OnAccept(const asio::error_code& error, asio::ip::tcp::socket socket) {
    if (stopped_) return;
    if (error) return AcceptFailed(error);
    asio::error_code ignored;
    const asio::ip::tcp::endpoint from = socket.remote_endpoint(ignored);
    if (ignored) {  // gone before it was taken
      socket.close(ignored);
      return AcceptNext();
    }
    socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    auto pending = std::make_shared<Pending>(io_, std::move(socket), nextId_++, SourceOfEndpoint(from));
    for (const std::uint64_t closed : admission_.Arrive(pending->id, pending->source, Clock::now())) {
      MakeRoom(closed);
    }
    pendings_[pending->id] = pending;
    pending->timer.expires_after(timeouts_.hello);
    pending->timer.async_wait([self = shared_from_this(), pending](const asio::error_code& e) {
      if (!e) self->Refuse(pending, Refused::Silent, "no hello within the time allowed", "it said no hello in time");
    });
    ReadHello(pending);
    AcceptNext();
  }

  // Out of descriptors (or memory): the oldest waiting connection makes
  // room, or, when none waits, the accepting waits a moment. Never ends.
  void AcceptFailed(const asio::error_code& error) {
    if (error == asio::error::operation_aborted) return;
    if (error == asio::error::connection_aborted) return AcceptNext();
    if (OutOfRoom(error)) {
      if (const std::optional<std::uint64_t> room = admission_.MakeRoom()) {
        MakeRoom(*room);
        return AcceptNext();
      }
    }
    retry_.expires_after(kAcceptRetry);
    retry_.async_wait([self = shared_from_this()](const asio::error_code& e) {
      if (!e) self->AcceptNext();
    });
  }

  void MakeRoom(std::uint64_t id) {
    const auto found = pendings_.find(id);
    if (found == pendings_.end()) return;
    const std::shared_ptr<Pending> pending = found->second;
    if (!pending->answered) {
      pending->answered = true;
      Report(Refused::MadeRoom, "closed a connection from " + pending->name + " to make room for newer ones");
    }
    Finish(pending);
  }

  void ReadHello(const std::shared_ptr<Pending>& pending) {
    pending->socket.async_read_some(
        asio::buffer(pending->buffer),
        [self = shared_from_this(), pending](const asio::error_code& error, std::size_t count) {
          if (pending->answered) return;
          if (error) {
            pending->answered = true;
            self->Report(Refused::ClosedEarly, "a connection from " + pending->name + " closed before its hello");
            return self->Finish(pending);
          }
          std::vector<Message> messages;
          const bool fine = pending->reader.Feed(std::span(pending->buffer.data(), count), &messages);
          if (!fine) {
            return self->Refuse(pending, Refused::NoHello, "that was no hello: " + pending->reader.problem(),
                                "it sent no hello (" + pending->reader.problem() + ")");
          }
          if (messages.empty()) return self->ReadHello(pending);
          if (messages.size() > 1 || pending->reader.pending() != 0 || KindOf(messages[0]) != MessageKind::Hello) {
            return self->Refuse(pending, Refused::NoHello, "a hello, and nothing else, comes first",
                                "it sent something besides one hello");
          }
          self->TakeHello(pending, std::get<Hello>(messages[0]));
        });
  }

  void TakeHello(const std::shared_ptr<Pending>& pending, const Hello& hello) {
    if (hello.protocol != kProtocolVersion || hello.program != program_) {
      // The refusal names the host's versions (all that fits a message); the
      // joining program adds its own.
      const std::string host = "host " + VersionsText(program_, kProtocolVersion);
      return Refuse(pending, Refused::Versions, "versions differ: " + host,
                    "versions differ (" + host + ", peer " + VersionsText(hello.program, hello.protocol) + ")");
    }
    if (seat_ == Seat::Taken) return Refuse(pending, Refused::SeatTaken, kSeatTaken, kSeatTaken);
    // The code waits for its check; the hello's deadline is over.
    pending->hello = hello;
    pending->held = true;
    pending->timer.cancel();
    admission_.Hold(pending->id, Clock::now());
    RunChecks();
  }

  // Checks the held codes whose turn it is, refuses those held too long,
  // and sets the timer for the next.
  void RunChecks() {
    if (seat_ != Seat::Open || stopped_) return;
    const Clock::time_point now = Clock::now();
    while (const std::optional<Admission::Check> check = admission_.NextCheck(now)) {
      const auto found = pendings_.find(check->id);
      if (found == pendings_.end()) continue;
      const std::shared_ptr<Pending> pending = found->second;
      if (JoinCodesEqual(pending->hello.code, code_)) return TakeSeat(pending);
      admission_.Wrong(check->source, now);
      Refuse(pending, Refused::WrongCode, "wrong join code",
             "wrong join code (" + std::to_string(admission_.recentWrong(check->source, now)) +
                 " from its address in the last minute)");
    }
    for (const std::uint64_t id : admission_.Overdue(now)) {
      const auto found = pendings_.find(id);
      if (found == pendings_.end()) continue;
      // Held back by its own source's wrong codes, or by all sources' together.
      const bool own = admission_.recentWrong(found->second->source, now) != 0;
      Refuse(found->second, Refused::TooManyWrong, own ? kTooManyWrong : kTooManyWrongInAll,
             own ? "its hello waited too long behind wrong codes from its address"
                 : "its hello waited too long behind wrong codes from many addresses");
    }
    const std::optional<Clock::time_point> next = admission_.NextEvent();
    if (!next) {
      gate_.cancel();
      return;
    }
    gate_.expires_at(std::max(*next, now + std::chrono::milliseconds(1)));
    gate_.async_wait([self = shared_from_this()](const asio::error_code& e) {
      if (!e) self->RunChecks();
    });
  }

  // The right code: the welcome, and the seat once it is out.
  void TakeSeat(const std::shared_ptr<Pending>& pending) {
    seat_ = Seat::Reserved;
    pending->answered = true;
    pending->timer.cancel();
    pendings_.erase(pending->id);
    admission_.Leave(pending->id);
    pending->answer = EncodeFrame(Welcome{kProtocolVersion, program_});
    asio::async_write(pending->socket, asio::buffer(pending->answer),
                      [self = shared_from_this(), pending](const asio::error_code& error, std::size_t) {
                        if (error) {
                          self->Tell("a player from " + pending->name + " left before the welcome");
                          self->seat_ = Seat::Open;
                          return self->RunChecks();
                        }
                        self->seat_ = Seat::Taken;
                        self->gate_.cancel();
                        self->Tell("a player joined from " + pending->name);
                        const std::string name = pending->name;
                        auto link = MakeLinkImpl(self->io_, std::move(pending->socket), std::move(pending->reader),
                                                 {}, self->timeouts_, name);
                        {
                          const std::lock_guard lock(self->mutex_);
                          self->joined_ = std::move(link);
                        }
                        self->Settle(Wait::Joined);
                        // Those whose hello waited get their answer now.
                        self->RefuseAll(Refused::SeatTaken, kSeatTaken, kSeatTaken, true);
                      });
  }

  // Refuses every waiting connection (only those whose hello came, when `heldOnly`).
  void RefuseAll(Refused why, const std::string& toPeer, const std::string& line, bool heldOnly) {
    const auto waiting = pendings_;
    for (const auto& [id, pending] : waiting) {
      if (pending->answered || (heldOnly && !pending->held)) continue;
      Refuse(pending, why, toPeer, line);
    }
  }

  // Answers with a refusal, says why (within the log's limits), and closes
  // once the peer has closed or the linger is over.
  void Refuse(const std::shared_ptr<Pending>& pending, Refused why, const std::string& toPeer,
              const std::string& line) {
    if (pending->answered) return;
    pending->answered = true;
    admission_.Leave(pending->id);
    Report(why, "refused a connection from " + pending->name + ": " + line);
    std::string text = toPeer.substr(0, kMaxRefusalText);
    for (char& c : text) {
      if (c < 0x20 || c > 0x7E) c = '?';
    }
    pending->answer = EncodeFrame(Refusal{text});
    pending->timer.expires_after(kLinger);
    pending->timer.async_wait([self = shared_from_this(), pending](const asio::error_code& e) {
      if (!e) self->Finish(pending);
    });
    asio::async_write(pending->socket, asio::buffer(pending->answer),
                      [self = shared_from_this(), pending](const asio::error_code& error, std::size_t) {
                        // Lingering holds descriptors: only a few connections at a time.
                        if (error || self->lingering_ >= self->lingerLimit_) return self->Finish(pending);
                        asio::error_code ignored;
                        pending->socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
                        pending->lingering = true;
                        ++self->lingering_;
                        self->Linger(pending);
                      });
  }

  // Reads (and ignores) whatever comes until the peer closes.
  void Linger(const std::shared_ptr<Pending>& pending) {
    if (pending->closed) return;
    pending->socket.async_read_some(asio::buffer(pending->buffer),
                                    [self = shared_from_this(), pending](const asio::error_code& error, std::size_t) {
                                      if (error) return self->Finish(pending);
                                      self->Linger(pending);
                                    });
  }

  void Finish(const std::shared_ptr<Pending>& pending) {
    if (pending->closed) return;
    pending->closed = true;
    pending->answered = true;
    if (pending->lingering) --lingering_;
    asio::error_code ignored;
    pending->timer.cancel();
    pending->socket.close(ignored);
    pendings_.erase(pending->id);
    admission_.Leave(pending->id);
  }

  void StopListening() {
    if (!stopped_) {
      stopped_ = true;
      retry_.cancel();
      gate_.cancel();
      const bool taken = seat_ == Seat::Taken;
      const std::string why = taken ? kSeatTaken : "the host takes no more players";
      const Refused kind = taken ? Refused::SeatTaken : Refused::Closing;
      asio::error_code ignored;
      acceptor_.cancel(ignored);
      // Those already connected in the system's queue get their answer too,
      // rather than a reset.
      acceptor_.non_blocking(true, ignored);
      for (int i = 0; i < kDrainLimit; ++i) {
        asio::ip::tcp::socket socket(io_);
        asio::error_code error;
        acceptor_.accept(socket, error);
        if (error) break;
        auto pending = std::make_shared<Pending>(io_, std::move(socket), nextId_++, std::string());
        pendings_[pending->id] = pending;
        Refuse(pending, kind, why, why);
      }
      acceptor_.close(ignored);
      RefuseAll(kind, why, why, false);
      summary_.cancel();
      if (std::optional<std::string> line = log_.Summary(log_.Due().value_or(Clock::now()))) Tell(*line);
    }
    const std::lock_guard lock(mutex_);
    listeningEnded_ = true;
    changed_.notify_all();
  }

  void Settle(Wait state) {
    const std::lock_guard lock(mutex_);
    if (state_ == Wait::Waiting) state_ = state;
    changed_.notify_all();
  }

  // A line about a refused connection: at once, or counted into the next summary.
  void Report(Refused why, std::string line) {
    if (std::optional<std::string> now = log_.Note(why, std::move(line), Clock::now())) return Tell(*now);
    if (summaryArmed_ || stopped_) return;
    summaryArmed_ = true;
    summary_.expires_at(*log_.Due());
    summary_.async_wait([self = shared_from_this()](const asio::error_code& e) {
      self->summaryArmed_ = false;
      if (e) return;
      if (std::optional<std::string> line = self->log_.Summary(Clock::now())) self->Tell(*line);
    });
  }

  void Tell(const std::string& line) {
    const std::lock_guard lock(sayMutex_);
    if (say_ && !muted_) say_(line);
  }

  asio::io_context& io_;
  asio::ip::tcp::acceptor acceptor_;
  asio::steady_timer retry_;
  asio::steady_timer gate_;     // the next check of a held code
  asio::steady_timer summary_;  // the next summary of refusals
  const JoinCode code_;
  const std::string program_;
  const Timeouts timeouts_;
  const HostListener::Say say_;
  std::uint16_t port_ = 0;
  // Network thread only:
  std::map<std::uint64_t, std::shared_ptr<Pending>> pendings_;
  std::uint64_t nextId_ = 1;
  Admission admission_;
  RefusalLog log_;
  Seat seat_ = Seat::Open;
  const std::size_t lingerLimit_;
  std::size_t lingering_ = 0;
  bool stopped_ = false;
  bool summaryArmed_ = false;

  std::mutex mutex_;
  std::condition_variable changed_;
  Wait state_ = Wait::Waiting;
  std::shared_ptr<PeerLink::Impl> joined_;
  bool listeningEnded_ = false;

  std::mutex sayMutex_;
  bool muted_ = false;
};

std::unique_ptr<HostListener> HostListener::Listen(std::uint16_t port, const JoinCode& code, std::string program,
                                                   const Timeouts& timeouts, Say say, std::string* problem,
                                                   const AdmissionLimits& limits) {
  AdmissionLimits fitted = limits;
  fitted.waiting = std::min(fitted.waiting, DescriptorShare());
  auto thread = std::make_shared<NetworkThread>();
  auto impl = std::make_shared<Impl>(thread->io(), code, std::move(program), timeouts, std::move(say), fitted);
  if (!impl->Open(port, problem)) return nullptr;
  impl->Begin();
  return std::unique_ptr<HostListener>(new HostListener(std::move(thread), std::move(impl)));
}

HostListener::HostListener(std::shared_ptr<NetworkThread> thread, std::shared_ptr<Impl> impl)
    : thread_(std::move(thread)), impl_(std::move(impl)) {}

HostListener::~HostListener() { impl_->Close(); }

HostListener::Wait HostListener::WaitForPlayer(std::chrono::milliseconds slice, std::unique_ptr<PeerLink>* link) {
  return impl_->WaitForPlayer(slice, link, thread_);
}

std::uint16_t HostListener::port() const { return impl_->port(); }

}  // namespace terrivox::netplay

// The host's listening socket. Every connection must send one hello within
// the hello time; the host answers a wrong program or protocol version, a
// wrong join code, anything that is no hello and silence with a refusal and
// closes the connection, and keeps listening. The first hello with the same
// versions and the right code gets the welcome and the seat; the listening
// ends then, and also after the fifth wrong code.

#include <condition_variable>
#include <mutex>
#include <set>

#include "netplay/network_thread.h"

namespace terrivox::netplay {

namespace {

// A connection that has not yet said hello.
struct Pending {
  explicit Pending(asio::io_context& io, asio::ip::tcp::socket s)
      : socket(std::move(s)), timer(io), name(RemoteName(socket)) {}
  asio::ip::tcp::socket socket;
  asio::steady_timer timer;
  std::string name;
  MessageReader reader;
  std::array<std::uint8_t, 128> buffer{};
  std::vector<std::uint8_t> answer;
  bool answered = false;
};

std::string VersionsText(std::string_view program, std::uint16_t protocol) {
  return "terrivox " + std::string(program) + " protocol " + std::to_string(protocol);
}

}  // namespace

class HostListener::Impl : public std::enable_shared_from_this<HostListener::Impl> {
 public:
  Impl(asio::io_context& io, const JoinCode& code, std::string program, const Timeouts& timeouts,
       HostListener::Say say)
      : io_(io),
        acceptor_(io),
        retry_(io),
        code_(code),
        program_(std::move(program)),
        timeouts_(timeouts),
        say_(std::move(say)) {}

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

  // Stops listening and closes every waiting connection; any thread but
  // the network thread.
  void Close() {
    asio::post(io_, [self = shared_from_this()] { self->StopListening(); });
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(1), [this] { return listeningEnded_; });
  }

 private:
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
    if (error) {
      // Out of descriptors and the like: try again a little later.
      retry_.expires_after(std::chrono::milliseconds(100));
      retry_.async_wait([self = shared_from_this()](const asio::error_code& e) {
        if (!e) self->AcceptNext();
      });
      return;
    }
    asio::error_code ignored;
    socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    auto pending = std::make_shared<Pending>(io_, std::move(socket));
    if (pendings_.size() >= static_cast<std::size_t>(kPendingConnectionLimit)) {
      Tell("refused a connection from " + pending->name + ": too many connections waiting");
      pending->socket.close(ignored);
    } else {
      pendings_.insert(pending);
      pending->timer.expires_after(timeouts_.hello);
      pending->timer.async_wait([self = shared_from_this(), pending](const asio::error_code& e) {
        if (!e) self->Refuse(pending, "no hello within the time allowed", "it said no hello in time");
      });
      ReadHello(pending);
    }
    AcceptNext();
  }

  void ReadHello(const std::shared_ptr<Pending>& pending) {
    pending->socket.async_read_some(
        asio::buffer(pending->buffer),
        [self = shared_from_this(), pending](const asio::error_code& error, std::size_t count) {
          if (pending->answered) return;
          if (error) {
            self->Tell("a connection from " + pending->name + " closed before its hello");
            return self->Drop(pending);
          }
          std::vector<Message> messages;
          const bool fine = pending->reader.Feed(std::span(pending->buffer.data(), count), &messages);
          if (!fine) {
            return self->Refuse(pending, "that was no hello: " + pending->reader.problem(),
                                "it sent no hello (" + pending->reader.problem() + ")");
          }
          if (messages.empty()) return self->ReadHello(pending);
          if (messages.size() > 1 || pending->reader.pending() != 0 || KindOf(messages[0]) != MessageKind::Hello) {
            return self->Refuse(pending, "a hello, and nothing else, comes first",
                                "it sent something besides one hello");
          }
          self->Check(pending, std::get<Hello>(messages[0]));
        });
  }

  void Check(const std::shared_ptr<Pending>& pending, const Hello& hello) {
    if (hello.protocol != kProtocolVersion || hello.program != program_) {
      // The refusal names the host's versions (all that fits a message); the
      // joining program adds its own.
      const std::string host = "host " + VersionsText(program_, kProtocolVersion);
      return Refuse(pending, "versions differ: " + host,
                    "versions differ (" + host + ", peer " + VersionsText(hello.program, hello.protocol) + ")");
    }
    if (!JoinCodesEqual(hello.code, code_)) {
      ++wrongCodes_;
      Refuse(pending, "wrong join code",
             "wrong join code (" + std::to_string(wrongCodes_) + " of " + std::to_string(kWrongCodeLimit) + ")");
      if (wrongCodes_ >= kWrongCodeLimit) {
        Tell("no longer accepting players: " + std::to_string(kWrongCodeLimit) + " wrong join codes");
        StopListening();
        Settle(Wait::Closed);
      }
      return;
    }
    // The seat is taken: no one else gets in.
    pending->answered = true;
    pending->timer.cancel();
    pendings_.erase(pending);
    StopListening();
    pending->answer = EncodeFrame(Welcome{kProtocolVersion, program_});
    asio::async_write(pending->socket, asio::buffer(pending->answer),
                      [self = shared_from_this(), pending](const asio::error_code& error, std::size_t) {
                        if (error) {
                          self->Tell("a player from " + pending->name + " left before the welcome");
                          self->Settle(Wait::Closed);
                          return;
                        }
                        self->Tell("a player joined from " + pending->name);
                        const std::string name = pending->name;
                        auto link = MakeLinkImpl(self->io_, std::move(pending->socket), std::move(pending->reader),
                                                 {}, self->timeouts_, name);
                        {
                          const std::lock_guard lock(self->mutex_);
                          self->joined_ = std::move(link);
                        }
                        self->Settle(Wait::Joined);
                      });
  }

  // Answers with a refusal, says why in a line, and closes once the refusal
  // is out (or at once when it cannot be written).
  void Refuse(const std::shared_ptr<Pending>& pending, const std::string& toPeer, const std::string& why) {
    if (pending->answered) return;
    pending->answered = true;
    pending->timer.cancel();
    Tell("refused a connection from " + pending->name + ": " + why);
    std::string text = toPeer.substr(0, kMaxRefusalText);
    for (char& c : text) {
      if (c < 0x20 || c > 0x7E) c = '?';
    }
    pending->answer = EncodeFrame(Refusal{text});
    asio::async_write(pending->socket, asio::buffer(pending->answer),
                      [self = shared_from_this(), pending](const asio::error_code&, std::size_t) {
                        asio::error_code ignored;
                        pending->socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
                        self->Drop(pending);
                      });
  }

  void Drop(const std::shared_ptr<Pending>& pending) {
    asio::error_code ignored;
    pending->answered = true;
    pending->timer.cancel();
    pending->socket.close(ignored);
    pendings_.erase(pending);
  }

  void StopListening() {
    stopped_ = true;
    asio::error_code ignored;
    acceptor_.close(ignored);
    retry_.cancel();
    for (const auto& pending : std::set(pendings_)) {
      if (!pending->answered) Refuse(pending, "the host takes no more players", "the host takes no more players");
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

  void Tell(const std::string& line) {
    if (say_) say_(line);
  }

  asio::io_context& io_;
  asio::ip::tcp::acceptor acceptor_;
  asio::steady_timer retry_;
  const JoinCode code_;
  const std::string program_;
  const Timeouts timeouts_;
  const HostListener::Say say_;
  std::uint16_t port_ = 0;
  std::set<std::shared_ptr<Pending>> pendings_;  // network thread
  int wrongCodes_ = 0;                           // network thread
  bool stopped_ = false;                         // network thread

  std::mutex mutex_;
  std::condition_variable changed_;
  Wait state_ = Wait::Waiting;
  std::shared_ptr<PeerLink::Impl> joined_;
  bool listeningEnded_ = false;
};

std::unique_ptr<HostListener> HostListener::Listen(std::uint16_t port, const JoinCode& code, std::string program,
                                                   const Timeouts& timeouts, Say say, std::string* problem) {
  auto thread = std::make_shared<NetworkThread>();
  auto impl = std::make_shared<Impl>(thread->io(), code, std::move(program), timeouts, std::move(say));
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

// The established link: reads frames as they come and hands the game's
// messages on, writes queued frames in order, sends a heartbeat, ends the
// link on silence, on a broken stream or when the peer goes, and says
// farewell. All socket work runs on the network thread; other threads only
// queue frames and wait for the farewell.

#include <condition_variable>
#include <mutex>

#include "netplay/network_thread.h"

namespace terrivox::netplay {

class PeerLink::Impl : public std::enable_shared_from_this<PeerLink::Impl> {
 public:
  Impl(asio::io_context& io, asio::ip::tcp::socket socket, MessageReader reader, std::vector<Message> early,
       const Timeouts& timeouts, std::string peerName)
      : io_(io),
        socket_(std::move(socket)),
        silence_(io),
        heartbeat_(io),
        farewell_(io),
        reader_(std::move(reader)),
        early_(std::move(early)),
        timeouts_(timeouts),
        peerName_(std::move(peerName)) {}

  const std::string& peerName() const { return peerName_; }

  void Start(Receive receive, Gone gone) {
    asio::post(io_, [self = shared_from_this(), receive = std::move(receive), gone = std::move(gone)]() mutable {
      self->receive_ = std::move(receive);
      self->gone_ = std::move(gone);
      for (const Message& message : self->early_) {
        if (!self->Take(message)) return;
      }
      self->early_.clear();
      self->ArmSilence();
      self->ArmHeartbeat();
      self->ReadMore();
    });
  }

  void Send(const Message& message) {
    {
      const std::lock_guard lock(mutex_);
      if (closed_) return;
      AppendFrame(message, &queued_);
      if (writePosted_) return;
      writePosted_ = true;
    }
    asio::post(io_, [self = shared_from_this()] { self->WriteMore(); });
  }

  void Farewell(const Leave& leave) {
    {
      const std::lock_guard lock(mutex_);
      if (closed_) return;
      AppendFrame(leave, &queued_);
      leaving_ = true;
      writePosted_ = true;
    }
    asio::post(io_, [self = shared_from_this()] {
      self->farewell_.expires_after(self->timeouts_.farewell);
      self->farewell_.async_wait([self](const asio::error_code& error) {
        if (!error) self->CloseNow();
      });
      self->WriteMore();
    });
    std::unique_lock lock(mutex_);
    // A margin over the timer, should the network thread be slow to run it.
    farewellDone_.wait_for(lock, timeouts_.farewell + std::chrono::milliseconds(200), [this] { return closed_; });
  }

  // Closes at once, without a word; any thread but the network thread.
  void Close() {
    {
      const std::lock_guard lock(mutex_);
      if (closed_) return;
    }
    asio::post(io_, [self = shared_from_this()] { self->CloseNow(); });
    std::unique_lock lock(mutex_);
    farewellDone_.wait_for(lock, std::chrono::seconds(1), [this] { return closed_; });
  }

 private:
  // --- Network thread only ---

  void ReadMore() {
    if (ended_) return;
    socket_.async_read_some(asio::buffer(buffer_),
                            [self = shared_from_this()](const asio::error_code& error, std::size_t count) {
                              self->OnRead(error, count);
                            });
  }

  void OnRead(const asio::error_code& error, std::size_t count) {
    if (ended_) return;
    if (error) {
      if (Leaving()) return CloseNow();
      const bool closed = error == asio::error::eof || error == asio::error::connection_reset;
      return End({PeerGone::Lost, 0, closed ? "the connection was closed" : error.message()});
    }
    if (Leaving()) return ReadMore();  // what comes after the farewell is not looked at
    std::vector<Message> messages;
    const bool fine = reader_.Feed(std::span(buffer_.data(), count), &messages);
    for (const Message& message : messages) {
      if (!Take(message)) return;
    }
    if (!fine) return End({PeerGone::Broken, 0, reader_.problem()});
    if (!messages.empty()) ArmSilence();
    ReadMore();
  }

  // One message from the peer; false once the link has ended.
  bool Take(const Message& message) {
    switch (KindOf(message)) {
      case MessageKind::Key:
      case MessageKind::Timer:
      case MessageKind::PageHash:
        if (receive_) receive_(message);
        return !ended_;
      case MessageKind::Heartbeat: return true;
      case MessageKind::Leave: {
        const Leave& leave = std::get<Leave>(message);
        End({leave.reason == LeaveReason::ScreensDiffer ? PeerGone::ScreensDiffer : PeerGone::Left,
             leave.turn,
             {}});
        return false;
      }
      default:
        End({PeerGone::Broken, 0, std::string(KindName(KindOf(message))) + " message after the welcome"});
        return false;
    }
  }

  void ArmSilence() {
    silence_.expires_after(timeouts_.silence);
    silence_.async_wait([self = shared_from_this()](const asio::error_code& error) {
      if (error || self->ended_) return;
      if (self->Leaving()) return self->CloseNow();
      self->End({PeerGone::Silent, 0, {}});
    });
  }

  void ArmHeartbeat() {
    heartbeat_.expires_after(timeouts_.heartbeat);
    heartbeat_.async_wait([self = shared_from_this()](const asio::error_code& error) {
      if (error || self->ended_) return;
      self->Send(Heartbeat{});
      self->ArmHeartbeat();
    });
  }

  void WriteMore() {
    if (ended_) return;
    {
      const std::lock_guard lock(mutex_);
      if (!inFlight_.empty()) return;  // the running write comes back here
      if (queued_.empty()) {
        writePosted_ = false;
        if (leaving_ && !shutDown_) {
          // Everything is out: the peer sees the end of the stream after it.
          shutDown_ = true;
          asio::error_code ignored;
          socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
        }
        return;
      }
      inFlight_.swap(queued_);
    }
    asio::async_write(socket_, asio::buffer(inFlight_),
                      [self = shared_from_this()](const asio::error_code& error, std::size_t) {
                        {
                          const std::lock_guard lock(self->mutex_);
                          self->inFlight_.clear();
                        }
                        if (self->ended_) return;
                        if (error) {
                          if (self->Leaving()) return self->CloseNow();
                          return self->End({PeerGone::Lost, 0, error.message()});
                        }
                        self->WriteMore();
                      });
  }

  bool Leaving() {
    const std::lock_guard lock(mutex_);
    return leaving_;
  }

  // The peer is gone: close, then tell the owner once.
  void End(const PeerEnd& end) {
    if (ended_) return;
    CloseNow();
    if (gone_) gone_(end);
  }

  void CloseNow() {
    ended_ = true;
    asio::error_code ignored;
    silence_.cancel();
    heartbeat_.cancel();
    farewell_.cancel();
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    {
      const std::lock_guard lock(mutex_);
      closed_ = true;
      queued_.clear();
    }
    farewellDone_.notify_all();
  }

  asio::io_context& io_;
  asio::ip::tcp::socket socket_;
  asio::steady_timer silence_;
  asio::steady_timer heartbeat_;
  asio::steady_timer farewell_;
  MessageReader reader_;
  std::vector<Message> early_;
  const Timeouts timeouts_;
  const std::string peerName_;
  std::array<std::uint8_t, 512> buffer_{};
  Receive receive_;
  Gone gone_;
  bool ended_ = false;  // network thread

  // Shared with the threads that send and say farewell.
  std::mutex mutex_;
  std::condition_variable farewellDone_;
  std::vector<std::uint8_t> queued_;
  std::vector<std::uint8_t> inFlight_;
  bool writePosted_ = false;
  bool leaving_ = false;
  bool shutDown_ = false;
  bool closed_ = false;
};

std::shared_ptr<PeerLink::Impl> MakeLinkImpl(asio::io_context& io, asio::ip::tcp::socket socket,
                                             MessageReader reader, std::vector<Message> early,
                                             const Timeouts& timeouts, std::string peerName) {
  return std::make_shared<PeerLink::Impl>(io, std::move(socket), std::move(reader), std::move(early), timeouts,
                                          std::move(peerName));
}

std::string RemoteName(const asio::ip::tcp::socket& socket) {
  asio::error_code error;
  const asio::ip::tcp::endpoint endpoint = socket.remote_endpoint(error);
  if (error) return "unknown";
  asio::ip::address address = endpoint.address();
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
  }
  if (address.is_v6()) return "[" + address.to_string() + "]:" + std::to_string(endpoint.port());
  return address.to_string() + ":" + std::to_string(endpoint.port());
}

PeerLink::PeerLink(std::shared_ptr<NetworkThread> thread, std::shared_ptr<Impl> impl)
    : thread_(std::move(thread)), impl_(std::move(impl)) {}

PeerLink::~PeerLink() { impl_->Close(); }

void PeerLink::Start(Receive receive, Gone gone) { impl_->Start(std::move(receive), std::move(gone)); }

void PeerLink::Send(const Message& message) { impl_->Send(message); }

void PeerLink::Farewell(const Leave& leave) { impl_->Farewell(leave); }

const std::string& PeerLink::peerName() const { return impl_->peerName(); }

}  // namespace terrivox::netplay

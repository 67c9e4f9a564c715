// The established link: reads frames as they come and hands the game's
// messages on, writes queued frames in order, sends a heartbeat, ends the
// link on silence, on a broken stream, on a peer that stops taking what is
// written, or when the peer goes, and says farewell. All socket work runs
// on the network thread; other threads only queue frames (never waiting
// for the socket) and wait for the farewell.
//
// A peer that stops reading fills its receive window, then this side's
// send buffer; the frames then wait in the queue here. The link ends as
// Stalled when the queue passes its bound, when a write makes no progress
// for the silence time, or when the system finds written bytes unsent (the
// peer's window shut) or unacknowledged for the silence time
// (TCP_USER_TIMEOUT, which the system reports as a timed-out read).

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "netplay/network_thread.h"

namespace terrivox::netplay {

namespace {

// Bytes waiting for the socket, at most. A game sends a few bytes per key
// read and per turn, and a peer that reads takes them at once: this much
// waiting is a peer that stopped reading.
constexpr std::size_t kSendQueueLimit = 64 * 1024;

}  // namespace

class PeerLink::Impl : public std::enable_shared_from_this<PeerLink::Impl> {
 public:
  Impl(asio::io_context& io, asio::ip::tcp::socket socket, MessageReader reader, std::vector<Message> early,
       const Timeouts& timeouts, std::string peerName)
      : io_(io),
        socket_(std::move(socket)),
        silence_(io),
        heartbeat_(io),
        farewell_(io),
        stall_(io),
        reader_(std::move(reader)),
        early_(std::move(early)),
        timeouts_(timeouts),
        peerName_(std::move(peerName)) {
#ifdef TCP_USER_TIMEOUT
    const auto limit = static_cast<unsigned int>(std::max<std::int64_t>(timeouts_.silence.count(), 1));
    setsockopt(socket_.native_handle(), IPPROTO_TCP, TCP_USER_TIMEOUT, &limit, sizeof limit);
#endif
  }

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

  // Never waits for the socket: the frame joins the queue, or, past the
  // queue's bound, the network thread ends the link.
  void Send(const Message& message) {
    {
      const std::lock_guard lock(mutex_);
      if (closed_ || overflowed_) return;
      if (Waiting() > kSendQueueLimit) {
        overflowed_ = true;
        queued_.clear();
      } else {
        AppendFrame(message, &queued_);
        if (writePosted_) return;
        writePosted_ = true;
      }
    }
    asio::post(io_, [self = shared_from_this()] { self->WriteMore(); });
  }

  void Farewell(const Leave& leave) {
    {
      const std::lock_guard lock(mutex_);
      if (closed_) return;
      if (!overflowed_) AppendFrame(leave, &queued_);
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
  // With the lock held: bytes queued or in flight and not yet written.
  std::size_t Waiting() const { return queued_.size() + inFlight_.size() - written_; }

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
      return End(Failed(error));
    }
    if (Leaving()) return ReadMore();  // what comes after the farewell is not looked at
    std::vector<Message> messages;
    const bool fine = reader_.Feed(std::span(buffer_.data(), count), &messages);
    for (const Message& message : messages) {
      if (!Take(message)) return;
    }
    if (!fine) return End({PeerGone::Broken, 0, reader_.problem(), {}});
    if (!messages.empty()) ArmSilence();
    ReadMore();
  }

  // How a failed read or write ends the link.
  static PeerEnd Failed(const asio::error_code& error) {
    if (error == asio::error::timed_out) return {PeerGone::Stalled, 0, "what was written was not taken in time", {}};
    const bool closed = error == asio::error::eof || error == asio::error::connection_reset;
    return {PeerGone::Lost, 0, closed ? "the connection was closed" : error.message(), {}};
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
             {},
             {}});
        return false;
      }
      default:
        End({PeerGone::Broken, 0, std::string(KindName(KindOf(message))) + " message after the welcome", {}});
        return false;
    }
  }

  void ArmSilence() {
    silence_.expires_after(timeouts_.silence);
    silence_.async_wait([self = shared_from_this()](const asio::error_code& error) {
      if (error || self->ended_) return;
      if (self->Leaving()) return self->CloseNow();
      self->End({PeerGone::Silent, 0, {}, self->timeouts_.silence});
    });
  }

  // A write that makes no progress for the silence time: the peer has
  // stopped reading. Armed at a write's start and at each step it makes.
  void ArmStall() {
    stall_.expires_after(timeouts_.silence);
    stall_.async_wait([self = shared_from_this()](const asio::error_code& error) {
      if (error || self->ended_) return;
      if (self->Leaving()) return self->CloseNow();
      self->End({PeerGone::Stalled, 0, "a write made no progress in time", {}});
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
    asio::const_buffer next;
    bool overflowed = false;
    bool started = false;
    {
      const std::lock_guard lock(mutex_);
      // Posted by the Send that found the queue full, also while a write
      // that may never end runs.
      overflowed = overflowed_;
      if (!overflowed) {
        if (writing_) return;  // the running write comes back here
        if (inFlight_.empty()) {
          if (queued_.empty()) {
            writePosted_ = false;
            stall_.cancel();
            if (leaving_ && !shutDown_) {
              // Everything is out: the peer sees the end of the stream after it.
              shutDown_ = true;
              asio::error_code ignored;
              socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
            }
            return;
          }
          inFlight_.swap(queued_);
          written_ = 0;
          started = true;
        }
        // Send never touches the frames in flight: the buffer stays put.
        next = asio::buffer(inFlight_.data() + written_, inFlight_.size() - written_);
        writing_ = true;
      }
    }
    if (overflowed) {
      if (Leaving()) return CloseNow();
      return End({PeerGone::Stalled, 0, "more waited to be written than the queue holds", {}});
    }
    if (started) ArmStall();
    socket_.async_write_some(next, [self = shared_from_this()](const asio::error_code& error, std::size_t count) {
      {
        const std::lock_guard lock(self->mutex_);
        self->writing_ = false;
        self->written_ += count;
        if (self->written_ >= self->inFlight_.size()) {
          self->inFlight_.clear();
          self->written_ = 0;
        }
      }
      if (self->ended_) return;
      if (error) {
        if (self->Leaving()) return self->CloseNow();
        return self->End(Failed(error));
      }
      if (count > 0) self->ArmStall();  // progress: the stall's time starts again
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
    stall_.cancel();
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
  asio::steady_timer stall_;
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
  std::vector<std::uint8_t> inFlight_;  // being written, from written_ on
  std::size_t written_ = 0;
  bool writing_ = false;     // a write of inFlight_ runs
  bool writePosted_ = false;
  bool overflowed_ = false;  // more waited than kSendQueueLimit: the link ends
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

// The joining side: find the host, connect, say hello and wait for the
// welcome, each step within its time.

#include <charconv>
#include <future>

#include "netplay/network_thread.h"

namespace terrivox::netplay {

namespace {

// The steps of a join, run on the network thread; the caller waits for
// the outcome.
class Joiner : public std::enable_shared_from_this<Joiner> {
 public:
  Joiner(asio::io_context& io, const Timeouts& timeouts)
      : io_(io), resolver_(io), socket_(io), timer_(io), timeouts_(timeouts) {}

  // On success, socket points at the Joiner's own socket_, and reader carries any bytes of a frame
  // begun after the welcome. On failure, only problem is set.
  struct Outcome {
    bool joined = false;
    std::string problem;
    MessageReader reader;
    std::vector<Message> early;
    asio::ip::tcp::socket* socket = nullptr;
  };

  // The hello is encoded here so that its bytes stay alive in the Joiner for the whole
  // async_write. The connect deadline armed on the network thread covers both the lookup and the
  // connect. numeric_service holds because the port is given as a number.
  std::future<Outcome> Begin(std::string host, std::uint16_t port, Hello hello) {
    hello_ = EncodeFrame(hello);
    program_ = hello.program;
    auto future = promise_.get_future();
    asio::post(io_, [self = shared_from_this(), host = std::move(host), port] {
      self->Deadline(self->timeouts_.connect, "no answer from the host within the time allowed");
      self->resolver_.async_resolve(
          host, std::to_string(port), asio::ip::resolver_base::numeric_service,
          [self](const asio::error_code& error, asio::ip::tcp::resolver::results_type found) {
            if (error) return self->Finish("cannot find the host: " + error.message());
            self->Connect(found);
          });
    });
    return future;
  }

  asio::ip::tcp::socket& socket() { return socket_; }

 private:
  std::string Versions() const { return "terrivox " + program_ + " protocol " + std::to_string(kProtocolVersion); }

  // Setting a new expiry cancels the earlier wait, whose handler then sees an error and does
  // nothing, so each call replaces the deadline before it. A deadline that fires calls Finish,
  // which closes the socket and makes the handlers still waiting return on done_.
  void Deadline(std::chrono::milliseconds after, std::string why) {
    timer_.expires_after(after);
    timer_.async_wait([self = shared_from_this(), why = std::move(why)](const asio::error_code& error) {
      if (!error) self->Finish(why);
    });
  }

  void Connect(const asio::ip::tcp::resolver::results_type& found) {
    asio::async_connect(
        socket_, found,
        [self = shared_from_this()](const asio::error_code& error, const asio::ip::tcp::endpoint&) {
          if (self->done_) return;
          if (error) return self->Finish("cannot connect to the host: " + error.message());
          asio::error_code ignored;
          self->socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
          // From here the answer timeout replaces the connect timeout and covers both writing the
          // hello and reading the reply.
          self->Deadline(self->timeouts_.answer, "the host did not answer the hello in time");
          asio::async_write(self->socket_, asio::buffer(self->hello_),
                            [self](const asio::error_code& e, std::size_t) {
                              if (self->done_) return;
                              if (e) return self->Finish("the host closed the connection: " + e.message());
                              self->ReadAnswer();
                            });
        });
  }

  // reader_ keeps a partial frame between reads, so an empty batch of messages just reads again.
  void ReadAnswer() {
    socket_.async_read_some(
        asio::buffer(buffer_), [self = shared_from_this()](const asio::error_code& error, std::size_t count) {
          if (self->done_) return;
          if (error) return self->Finish("the host closed the connection without an answer");
          std::vector<Message> messages;
          if (!self->reader_.Feed(std::span(self->buffer_.data(), count), &messages)) {
            return self->Finish("the host's answer was not understood: " + self->reader_.problem());
          }
          if (messages.empty()) return self->ReadAnswer();
          const Message& first = messages.front();
          if (KindOf(first) == MessageKind::Refusal) {
            const std::string& text = std::get<Refusal>(first).text;
            std::string problem = "the host refused: " + text;
            // The host's version refusal names only its own versions, so the joiner's versions are
            // appended here.
            if (text.starts_with("versions differ:")) problem += ", this is " + self->Versions();
            return self->Finish(problem);
          }
          if (KindOf(first) != MessageKind::Welcome) return self->Finish("the host's answer was no welcome");
          const Welcome& welcome = std::get<Welcome>(first);
          if (welcome.protocol != kProtocolVersion || welcome.program != self->program_) {
            return self->Finish("versions differ: host terrivox " + welcome.program + " protocol " +
                                std::to_string(welcome.protocol) + ", this is " + self->Versions());
          }
          // The game's first messages may have come with the welcome.
          self->early_.assign(messages.begin() + 1, messages.end());
          // An empty problem means success to Finish.
          self->Finish({});
        });
  }

  // Runs once: the first of the deadline, an error or the answer decides the outcome, and the
  // promise is set only here. On success the socket stays open for the link; on failure it is
  // closed.
  void Finish(const std::string& problem) {
    if (done_) return;
    done_ = true;
    asio::error_code ignored;
    timer_.cancel();
    resolver_.cancel();
    Outcome outcome;
    outcome.joined = problem.empty();
    outcome.problem = problem;
    if (outcome.joined) {
      outcome.reader = std::move(reader_);
      outcome.early = std::move(early_);
      outcome.socket = &socket_;
    } else {
      socket_.close(ignored);
    }
    promise_.set_value(std::move(outcome));
  }

  asio::io_context& io_;
  asio::ip::tcp::resolver resolver_;
  asio::ip::tcp::socket socket_;
  asio::steady_timer timer_;
  const Timeouts timeouts_;
  std::vector<std::uint8_t> hello_;
  std::string program_;
  std::array<std::uint8_t, 512> buffer_{};
  MessageReader reader_;
  std::vector<Message> early_;
  bool done_ = false;
  std::promise<Outcome> promise_;
};

}  // namespace

std::unique_ptr<PeerLink> JoinHost(std::string_view host, std::uint16_t port, const JoinCode& code,
                                   std::string program, const Timeouts& timeouts, std::string* problem) {
  auto thread = std::make_shared<NetworkThread>();
  auto joiner = std::make_shared<Joiner>(thread->io(), timeouts);
  Hello hello{kProtocolVersion, program, code};
  auto future = joiner->Begin(std::string(host), port, std::move(hello));
  // Blocks the caller until Finish has set the outcome.
  Joiner::Outcome outcome = future.get();
  if (!outcome.joined) {
    *problem = outcome.problem;
    return nullptr;
  }
  // The socket moves to the link on the network thread, where it lives.
  std::promise<std::shared_ptr<PeerLink::Impl>> made;
  // Capturing by reference works because the caller waits on made until this lambda has run.
  asio::post(thread->io(), [&] {
    std::string name = RemoteName(joiner->socket());
    made.set_value(MakeLinkImpl(thread->io(), std::move(joiner->socket()), std::move(outcome.reader),
                                std::move(outcome.early), timeouts, std::move(name)));
  });
  auto impl = made.get_future().get();
  return std::make_unique<PeerLink>(std::move(thread), std::move(impl));
}

bool ParsePort(std::string_view text, std::uint16_t* port) {
  // More than 5 characters could not be at most 65535.
  if (text.empty() || text.size() > 5) return false;
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // For example, "0" and "65536" fail the range check, and "80x" fails the end check. "7000" gives
  // 7000.
  if (error != std::errc{} || end != text.data() + text.size() || value < 1 || value > 65535) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  *port = static_cast<std::uint16_t>(value);
  return true;
}

bool ParseHostAndPort(std::string_view text, std::string* host, std::uint16_t* port) {
  std::string_view name;
  std::string_view portText;
  // The bracketed form carries an IPv6 address: "[::1]:7000" gives the host "::1" and port 7000,
  // and "[::1]" alone takes the default port.
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    // close == 1 is the empty "[]".
    if (close == std::string_view::npos || close == 1) return false;
    name = text.substr(1, close - 1);
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      portText = rest.substr(1);
      if (portText.empty()) return false;
    }
    if (name.find_first_not_of("0123456789abcdefABCDEF:.") != std::string_view::npos) return false;
  } else {
    // Without brackets the text splits at the first colon. An unbracketed IPv6 address such as
    // "fe80::1" leaves the port text ":1", which ParsePort refuses.
    const std::size_t colon = text.find(':');
    name = text.substr(0, colon);
    if (colon != std::string_view::npos) {
      portText = text.substr(colon + 1);
      if (portText.empty()) return false;
    }
    // Host names may hold only letters, digits, dots and dashes.
    if (name.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-") !=
        std::string_view::npos) {
      return false;
    }
  }
  if (name.empty() || name.size() > 253) return false;
  // Host and port are written only after every check has passed, and a missing port becomes
  // kDefaultPort.
  std::uint16_t parsed = kDefaultPort;
  if (!portText.empty() && !ParsePort(portText, &parsed)) return false;
  *host = std::string(name);
  *port = parsed;
  return true;
}

}  // namespace terrivox::netplay

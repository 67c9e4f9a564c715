#pragma once
// Inside the links: the socket library and the thread that runs its work.
// Included only by the link's own sources.

#include <asio.hpp>
#include <thread>

#include "netplay/peer_link.h"

namespace terrivox::netplay {

// One io_context and the thread that runs it, owned by the public objects
// (PeerLink, HostListener) that use it, never by their insides: the last
// owner's end stops the thread, and the context's end lets go of whatever
// handlers were left, and with them the connections they held.
class NetworkThread {
 public:
  NetworkThread() : work_(asio::make_work_guard(io_)), thread_([this] { io_.run(); }) {}
  ~NetworkThread() {
    work_.reset();
    io_.stop();
    thread_.join();
  }
  NetworkThread(const NetworkThread&) = delete;
  NetworkThread& operator=(const NetworkThread&) = delete;

  asio::io_context& io() { return io_; }
  bool OnThread() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::thread thread_;
};

// The established link's insides (see peer_link.cpp).
std::shared_ptr<PeerLink::Impl> MakeLinkImpl(asio::io_context& io, asio::ip::tcp::socket socket,
                                             MessageReader reader, std::vector<Message> early,
                                             const Timeouts& timeouts, std::string peerName);

// "address:port" of a connected socket's other end ("unknown" when it has none).
std::string RemoteName(const asio::ip::tcp::socket& socket);

}  // namespace terrivox::netplay

#pragma once

#include <httplib.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>

namespace qv::db {

// One client connection with a budget: each request may read at most `requestBytes` (its
// headers and body together) within `requestTime`, and every wait for the peer ends after
// `ioTimeout`. Clients that send endless headers or trickle a request are cut off, so one
// connection never holds more than a bounded amount of memory or a thread for long.
class BoundedConnection : public httplib::Stream {
  public:
    struct Limits {
        std::size_t requestBytes;
        std::chrono::milliseconds requestTime;
        std::chrono::milliseconds ioTimeout;
        std::chrono::milliseconds keepAliveTimeout;
        std::size_t keepAliveRequests;
    };
    using ProcessRequest =
        std::function<bool(httplib::Stream&, bool closeConnection, bool& connectionClosed)>;

    // Serves requests on the socket until it closes, then closes it. With a context, the
    // connection is TLS.
    static bool Serve(int socket, SSL_CTX* tls, const Limits& limits, const ProcessRequest& process,
                      const std::function<bool()>& serving);

    BoundedConnection(int socket, SSL* ssl, const Limits& limits);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, std::size_t size) override;
    ssize_t write(const char* ptr, std::size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    int socket() const override { return socket_; }

  private:
    void StartRequest();
    bool WaitReadable(std::chrono::milliseconds timeout) const;

    int socket_;
    SSL* ssl_;
    Limits limits_;
    std::size_t bytes_ = 0;  // read by the current request
    bool cut_ = false;       // a budget ran out: the connection is done
    // The library reads a request a byte at a time; the socket is read a block at a time.
    char buffer_[4096];
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::chrono::steady_clock::time_point deadline_;
};

// A cpp-httplib server whose connections are bounded as above.
template <class Base>
class BoundedServer : public Base {
  public:
    using Base::Base;
    BoundedConnection::Limits limits{};

    // The library listens with a backlog of 5, which drops connections arriving together
    // (the client then waits a second to try again); listening again widens it.
    void WidenBacklog(int backlog) { ::listen(this->svr_sock_, backlog); }

  private:
    bool process_and_close_socket(int socket) override {
        SSL_CTX* tls = nullptr;
        if constexpr (std::is_base_of_v<httplib::SSLServer, Base>) tls = this->ssl_context();
        return BoundedConnection::Serve(
            socket, tls, limits,
            [this](httplib::Stream& stream, bool closeConnection, bool& connectionClosed) {
                return this->process_request(stream, closeConnection, connectionClosed, nullptr);
            },
            [this] { return this->svr_sock_ != INVALID_SOCKET; });
    }
};

}  // namespace qv::db

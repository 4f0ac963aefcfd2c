/*
 * Serves the requests of one client connection under limits of bytes and time, over plain TCP or
 * TLS. Serve does the handshake, then for each request waits for the first bytes, starts a new
 * budget and hands the stream to the callback, which reads and writes through it. read fills a
 * block buffer from the socket and hands out pieces of it; once the budget is spent or the peer
 * fails, it sets cut_, and Serve ends the connection after that request.
 */
#include "BoundedConnection.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qv::db {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A negative time-out would make poll wait for ever, so it becomes 0. A hang-up or an error counts
// as ready: the read or write that follows then reports it.
bool PollFor(int socket, short events, milliseconds timeout) {
    pollfd p{socket, events, 0};
    int ms = static_cast<int>(std::max<long long>(0, timeout.count()));
    int rc;
    do {
        rc = poll(&p, 1, ms);
    } while (rc < 0 && errno == EINTR);
    return rc > 0 && (p.revents & (events | POLLHUP | POLLERR));
}

void Address(const sockaddr_storage& addr, socklen_t len, std::string& ip, int& port) {
    char host[NI_MAXHOST] = {};
    char service[NI_MAXSERV] = {};
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&addr), len, host, sizeof host, service,
                    sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        ip = host;
        port = std::atoi(service);
    }
}

void SetTimeouts(int socket, milliseconds timeout) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

}  // namespace

BoundedConnection::BoundedConnection(int socket, SSL* ssl, const Limits& limits)
    : socket_(socket), ssl_(ssl), limits_(limits) {
    StartRequest();
}

void BoundedConnection::StartRequest() {
    // Bytes left in the buffer are kept: they may already be the start of this request.
    bytes_ = 0;
    deadline_ = Clock::now() + limits_.requestTime;
}

bool BoundedConnection::WaitReadable(milliseconds timeout) const {
    // Bytes already in the buffer, or decrypted inside OpenSSL, are no longer in the socket, so
    // poll would wait for them in vain.
    if (begin_ < end_ || (ssl_ && SSL_pending(ssl_) > 0)) return true;
    return PollFor(socket_, POLLIN, timeout);
}

bool BoundedConnection::is_readable() const {
    return WaitReadable(limits_.ioTimeout);
}

bool BoundedConnection::is_writable() const {
    return PollFor(socket_, POLLOUT, limits_.ioTimeout);
}

ssize_t BoundedConnection::read(char* ptr, std::size_t size) {
    if (bytes_ >= limits_.requestBytes) {
        cut_ = true;
        return -1;
    }
    if (begin_ == end_) {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline_ - Clock::now());
        // With 300 ms left and an ioTimeout of 5000, the wait is 300 ms; less than a whole
        // millisecond left rounds to 0 and ends the request.
        if (left.count() <= 0 || !WaitReadable(std::min(left, limits_.ioTimeout))) {
            cut_ = true;
            return -1;
        }
        ssize_t n;
        if (ssl_) {
            n = SSL_read(ssl_, buffer_, static_cast<int>(sizeof buffer_));
        } else {
            do {
                n = recv(socket_, buffer_, sizeof buffer_, 0);
            } while (n < 0 && errno == EINTR);
        }
        if (n <= 0) {
            cut_ = true;
            return -1;
        }
        begin_ = 0;
        end_ = static_cast<std::size_t>(n);
    }
    // With requestBytes at 10000 and two full blocks of 4096 handed out, the third gives at most
    // 1808 bytes; the read after that fails at the top.
    const std::size_t n = std::min({size, end_ - begin_, limits_.requestBytes - bytes_});
    std::memcpy(ptr, buffer_ + begin_, n);
    begin_ += n;
    bytes_ += n;
    return static_cast<ssize_t>(n);
}

ssize_t BoundedConnection::write(const char* ptr, std::size_t size) {
    if (!is_writable()) return -1;
    if (ssl_) {
        const int n = SSL_write(ssl_, ptr, static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
        return n > 0 ? n : -1;
    }
    ssize_t n;
    do {
        n = send(socket_, ptr, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n;
}

void BoundedConnection::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (getpeername(socket_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        Address(addr, len, ip, port);
}

void BoundedConnection::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (getsockname(socket_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        Address(addr, len, ip, port);
}

bool BoundedConnection::Serve(int socket, SSL_CTX* tls, const Limits& limits,
                              const ProcessRequest& process, const std::function<bool()>& serving) {
    // Also bounds the TLS handshake, which reads and writes on its own.
    SetTimeouts(socket, limits.ioTimeout);
    SSL* ssl = nullptr;
    bool ok = true;
    if (tls) {
        ssl = SSL_new(tls);
        ok = ssl && SSL_set_fd(ssl, socket) == 1 && SSL_accept(ssl) == 1;
    }
    bool served = false;
    if (ok) {
        BoundedConnection stream(socket, ssl, limits);
        for (std::size_t left = limits.keepAliveRequests; left > 0 && serving(); --left) {
            const auto wait =
                left == limits.keepAliveRequests ? limits.ioTimeout : limits.keepAliveTimeout;
            if (!stream.WaitReadable(wait)) break;
            stream.StartRequest();
            bool closed = false;
            // served keeps the result of the last request, so a connection on which none began
            // returns false. left == 1 tells the callback that this request is the last one
            // allowed.
            served = process(stream, left == 1, closed);
            if (!served || closed || stream.cut_) break;
        }
        if (ssl) SSL_shutdown(ssl);
    }
    // SSL_set_fd leaves the descriptor with its caller, so SSL_free does not close it and the
    // close below is the only one.
    if (ssl) SSL_free(ssl);
    shutdown(socket, SHUT_RDWR);
    close(socket);
    return served;
}

}  // namespace qv::db

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <string>
#include <vector>

#include "DbTestSupport.h"
#include "SqliteStore.h"

namespace qv::db::test {
namespace {

// What a client that writes raw bytes sees: everything the server sent until it closed the
// connection (or went quiet for a while).
struct RawExchange {
    std::string received;
    bool closed = false;

    int Status() const {
        if (received.compare(0, 9, "HTTP/1.1 ") != 0) return -1;
        return std::stoi(received.substr(9, 3));
    }
    std::size_t Answers() const {
        std::size_t count = 0;
        for (auto at = received.find("HTTP/1.1 "); at != std::string::npos;
             at = received.find("HTTP/1.1 ", at + 1))
            ++count;
        return count;
    }
    std::string Body() const {
        const auto end = received.find("\r\n\r\n");
        return end == std::string::npos ? std::string() : received.substr(end + 4);
    }
};

RawExchange SendRaw(int port, const std::string& bytes,
                    std::chrono::milliseconds quiet = std::chrono::milliseconds(1500)) {
    RawExchange out;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return out;
    }
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    char buffer[65536];
    while (true) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(quiet.count())) <= 0) break;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            out.closed = true;
            break;
        }
        out.received.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return out;
}

class DbHardeningTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store = std::make_unique<SqliteStore>(folder.Path() + "/db.sqlite");
        server = std::make_unique<RunningServer>(*store, TestOptions());
    }
    std::string Get(const std::string& path) {
        auto res = server->Client().Get(path.c_str());
        return res ? res->body : "no answer";
    }
    TempFolder folder;
    std::unique_ptr<JsonStore> store;
    std::unique_ptr<RunningServer> server;
};

struct Framing {
    const char* what;
    std::string request;
    int status;
};

// Requests a server and a proxy in front of it could split in two different ways: each is
// refused, and nothing after it on the connection is read as a request.
TEST_F(DbHardeningTest, AmbiguousFramingIsRefusedAndClosesTheConnection) {
    const std::string smuggled =
        "PUT /Misc/smuggled.json HTTP/1.1\r\nHost: x\r\n"
        "Content-Length: 1\r\n\r\n1";
    const std::string put = "PUT /Misc/a.json HTTP/1.1\r\nHost: x\r\n";
    const std::vector<Framing> cases = {
        {"body on GET",
         "GET /Misc/a.json HTTP/1.1\r\nHost: x\r\nContent-Length: " +
             std::to_string(smuggled.size()) + "\r\n\r\n" + smuggled,
         400},
        {"body on OPTIONS",
         "OPTIONS /Misc/a.json HTTP/1.1\r\nHost: x\r\nContent-Length: " +
             std::to_string(smuggled.size()) + "\r\n\r\n" + smuggled,
         400},
        {"chunked body on GET",
         "GET /Misc/a.json HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" +
             smuggled,
         400},
        {"Content-Length with chunked",
         put + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n1\r\n1\r\n0\r\n\r\n" +
             smuggled,
         400},
        {"chunked with Content-Length",
         put + "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n1\r\n1\r\n0\r\n\r\n" +
             smuggled,
         400},
        {"two Content-Lengths", put + "Content-Length: 1\r\nContent-Length: 2\r\n\r\n12" + smuggled,
         400},
        {"two equal Content-Lengths",
         put + "Content-Length: 1\r\nContent-Length: 1\r\n\r\n1" + smuggled, 400},
        {"a list as Content-Length", put + "Content-Length: 1, 1\r\n\r\n1" + smuggled, 400},
        {"Content-Length 3abc", put + "Content-Length: 3abc\r\n\r\n123" + smuggled, 400},
        {"Content-Length +3", put + "Content-Length: +3\r\n\r\n123" + smuggled, 400},
        {"Transfer-Encoding chunked, identity",
         put + "Transfer-Encoding: chunked, identity\r\n\r\n1\r\n1\r\n0\r\n\r\n" + smuggled, 400},
        {"Transfer-Encoding gzip, chunked",
         put + "Transfer-Encoding: gzip, chunked\r\n\r\n1\r\n1\r\n0\r\n\r\n" + smuggled, 400},
        {"malformed request line", "GET /Misc/a.json HTTP/1.1 extra\r\n\r\n" + smuggled, 400},
        {"request line of garbage", "\x01\x02 nonsense\r\n\r\n" + smuggled, 400},
    };
    for (const Framing& c : cases) {
        SCOPED_TRACE(c.what);
        const RawExchange got = SendRaw(server->Port(), c.request);
        EXPECT_EQ(got.Status(), c.status) << got.received;
        EXPECT_EQ(got.Answers(), 1u) << got.received;
        EXPECT_TRUE(got.closed);
        EXPECT_NE(got.Body().find("\"error\""), std::string::npos) << got.received;
    }
    EXPECT_EQ(Get("/Misc.json"), "null");

    // Well-framed requests on one connection are all answered.
    const std::string two = put + "Content-Length: 1\r\n\r\n7" +
                            "GET /Misc/a.json HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    const RawExchange both = SendRaw(server->Port(), two);
    EXPECT_EQ(both.Answers(), 2u) << both.received;
    EXPECT_EQ(both.Body().substr(both.Body().size() - 1), "7") << both.received;
    // Headers up to their limit are read; past it the request is refused.
    const std::string bigHeader =
        "GET /Misc/a.json HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(40 * 1024, 'p') +
        "\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(SendRaw(server->Port(), bigHeader).Status(), 200);
    const std::string hugeHeader =
        "GET /Misc/a.json HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(80 * 1024, 'p') +
        "\r\n\r\n";
    const RawExchange huge = SendRaw(server->Port(), hugeHeader);
    EXPECT_EQ(huge.Status(), 431);
    EXPECT_TRUE(huge.closed);
    // HEAD is not served, and its refusal carries no body to confuse what follows.
    const RawExchange head =
        SendRaw(server->Port(),
                "HEAD /Misc/a.json HTTP/1.1\r\nHost: x\r\n\r\n"
                "GET /Misc/a.json HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(head.Status(), 405);
    EXPECT_EQ(head.Answers(), 2u) << head.received;
    // The second answer starts right where the first one's header ends.
    EXPECT_NE(head.received.find("\r\n\r\nHTTP/1.1 200"), std::string::npos) << head.received;
    const std::string chunked =
        put + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n2\r\n42\r\n0\r\n\r\n";
    EXPECT_EQ(SendRaw(server->Port(), chunked).Status(), 200);
    EXPECT_EQ(Get("/Misc/a.json"), "42");
}

std::string Deflate(const std::string& text) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()), 9);
    out.resize(size);
    return out;
}

// A few kilobytes that would inflate to 64 MiB are refused unread, whatever the coding.
TEST_F(DbHardeningTest, CompressedBodiesAreRefusedBeforeTheyAreRead) {
    const std::string bomb = Deflate("\"" + std::string(64 * 1024 * 1024, 'x') + "\"");
    ASSERT_LT(bomb.size(), 100u * 1024);
    for (const char* coding : {"deflate", "gzip", "br", "identity"}) {
        SCOPED_TRACE(coding);
        const std::string request =
            "PUT /Misc/bomb.json HTTP/1.1\r\nHost: x\r\n"
            "Content-Type: application/json\r\nContent-Encoding: " +
            std::string(coding) + "\r\nContent-Length: " + std::to_string(bomb.size()) +
            "\r\n\r\n" + bomb;
        const RawExchange got = SendRaw(server->Port(), request);
        EXPECT_EQ(got.Status(), 415) << got.received.substr(0, 200);
        EXPECT_TRUE(got.closed);
    }
    EXPECT_EQ(Get("/Misc/bomb.json"), "null");
}

// Range is not served: one copy of the value, whatever the header asks.
TEST_F(DbHardeningTest, RangeHeadersAreIgnored) {
    ASSERT_EQ(
        server->Client().Put("/Misc/r.json", R"({"a":"0123456789"})", "application/json")->status,
        200);
    std::string ranges = "bytes=0-";
    for (int i = 0; i < 63; ++i) ranges += ",0-";
    auto res = server->Client().Get("/Misc/r.json", {{"Range", ranges}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, R"({"a":"0123456789"})");
    EXPECT_FALSE(res->has_header("Content-Range"));
}

// A trickling client is cut off at the request's time limit; the server still answers others.
TEST_F(DbHardeningTest, IdleAndHalfSentRequestsDoNotHoldTheServer) {
    std::vector<int> idle;
    for (int i = 0; i < 200; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(server->Port()));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        // Half the sockets never send a byte, half stop inside the headers.
        if (i % 2) send(fd, "GET /Misc/a.json HTTP/1.1\r\nHo", 29, MSG_NOSIGNAL);
        idle.push_back(fd);
    }
    // Far more sockets than work threads, and a request still goes through at once.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Get("/Misc/a.json"), "null");
    // A server with a thread per connection would wait for the idle ones to time out (5 s).
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    for (int fd : idle) close(fd);
}

}  // namespace
}  // namespace qv::db::test

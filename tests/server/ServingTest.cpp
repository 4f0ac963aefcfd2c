/*
 * Drives the database server through real sockets and checks what a client sees: write limits,
 * HTTPS and its cipher suites, the hosts it will bind, CORS headers, the request log and nickname
 * claims in an older database. Most tests fill in the options from TestOptions, start a
 * RunningServer on a SQLite store in a temporary folder, and then send requests with httplib. The
 * options have to be complete before the server is constructed from them. TryTls goes below
 * httplib to OpenSSL itself, since it must pick protocol versions and suites and ask for a
 * renegotiation. The migration test writes its database with plain SQL before a store opens it.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "ChildProcess.h"
#include "DbTestSupport.h"
#include "OwnershipGuard.h"
#include "SqliteStore.h"

#include <sqlite3.h>

namespace qv::db::test {
namespace {

// GoogleTest builds a new fixture for each test, so no test sees another's nodes or used-up write
// allowance. A server made inside a test body is gone before the store it refers to.
class DbServingTest : public ::testing::Test {
  protected:
    void SetUp() override { store = std::make_unique<SqliteStore>(folder.Path() + "/db.sqlite"); }
    // Declared before the store, so it is destroyed after it: the database is closed while the
    // folder object still exists.
    TempFolder folder;
    std::unique_ptr<JsonStore> store;
};

TEST_F(DbServingTest, WritesPastTheLimitGet429WithRetryAfter) {
    DbServerOptions options = TestOptions();
    // A bucket of 40 tokens refilled at 20 a second: small enough to run dry within the 200 writes
    // tried below.
    options.writeRate = 20;
    options.writeBurst = 40;
    RunningServer server(*store, options);
    auto client = server.Client();
    int stored = 0;
    std::optional<httplib::Response> refused;
    const auto start = std::chrono::steady_clock::now();
    // Stops at the first refusal, so the refused write's index equals the number stored. The cap
    // of 200 ends the loop if the limit never bites.
    for (int i = 0; i < 200 && !refused; ++i) {
        auto res = client.Put(("/Misc/n" + std::to_string(i) + ".json").c_str(), std::to_string(i),
                              "application/json");
        ASSERT_TRUE(res);
        // Anything but 200 ends the loop as a refusal; that it was a 429 is checked afterwards.
        if (res->status == 200)
            ++stored;
        else
            refused = *res;
    }
    // The burst, and the tokens that came back while it ran.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(stored, 40);
    // If the loop took half a second, at most 40 + 10 + 1 = 51 writes may pass. The extra one
    // makes up for the fraction the cast cuts off.
    EXPECT_LE(stored, 40 + static_cast<int>(seconds * 20) + 1);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 429);
    // A missing header reads as an empty string, on which stoi throws, and that fails the test
    // too.
    EXPECT_GE(std::stoi(refused->get_header_value("Retry-After")), 1);
    EXPECT_TRUE(Json::parse(refused->body).contains("error"));
    // With 40 stored, n0 to n39 exist and n40 was refused. Reading n40 must give null, which shows
    // that the refused write left nothing behind.
    EXPECT_EQ(client.Get(("/Misc/n" + std::to_string(stored).append(".json")).c_str())->body,
              "null");
    // Reads are not limited.
    EXPECT_EQ(client.Get("/Misc/n0.json")->status, 200);
}

TEST_F(DbServingTest, ServesHttpsWithTheGivenCertificate) {
    const std::string cert = folder.Path() + "/cert.pem";
    const std::string key = folder.Path() + "/key.pem";
    std::string error;
    testing::ChildProcess::Options quiet;
    quiet.outputFile = folder.Path() + "/openssl.log";
    // The certificate is self-signed, so the same file can serve below as the client's authority.
    // The client connects by address, so verification needs the IP entry in subjectAltName; the
    // common name would not match. The -nodes option leaves the key without a passphrase.
    ASSERT_EQ(
        testing::ChildProcess::Run(
            {"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
             "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out", cert, "-days", "1",
             "-subj", "/CN=localhost", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"},
            quiet, error),
        0)
        << error;

    DbServerOptions options = TestOptions();
    options.certFile = cert;
    options.keyFile = key;
    RunningServer server(*store, options);

    httplib::SSLClient client("127.0.0.1", server.Port());
    client.set_ca_cert_path(cert.c_str());
    client.enable_server_certificate_verification(true);
    auto put = client.Put("/Users/tls-Data-1.json", UserRecord("tls").dump(), "application/json");
    ASSERT_TRUE(put) << httplib::to_string(put.error());
    EXPECT_EQ(put->status, 200);
    auto get = client.Get("/Users/tls-Data-1/userName.json");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->body, "\"tls\"");

    // Plain HTTP gets no answer from the HTTPS port.
    httplib::Client plain("127.0.0.1", server.Port());
    // Keeps the test short if the port stays silent while it waits for a TLS handshake.
    plain.set_read_timeout(2);
    auto res = plain.Get("/Users.json");
    // Either no response at all or an error status will do; what must not happen is that the data
    // is served.
    EXPECT_TRUE(!res || res->status != 200);

    // A client that trusts only the system's authorities refuses it.
    httplib::SSLClient untrusting("127.0.0.1", server.Port());
    untrusting.enable_server_certificate_verification(true);
    EXPECT_FALSE(untrusting.Get("/Users.json"));
}

// Whether a TLS client limited to these suites (and at most this version) gets through, and
// whether a renegotiation it then asks for is taken.
struct TlsOutcome {
    bool connected = false;
    // Also stays false when renegotiation was not tried, so it means something only for a TLS 1.2
    // connection that succeeded.
    bool renegotiated = false;
};

// The certificate is not verified, which is OpenSSL's default for a client context, so a
// self-signed one does not spoil the result. A null cipher list keeps the library's defaults. The
// list governs TLS 1.2 and below; TLS 1.3 suites are set separately.
TlsOutcome TryTls(int port, int maxVersion, const char* ciphers) {
    TlsOutcome out;
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    // At a higher level OpenSSL itself would hold back weak suites and old versions, and a failed
    // connection would then say nothing about the server.
    SSL_CTX_set_security_level(ctx, 0);  // let the client offer even the weak suites
    SSL_CTX_set_min_proto_version(ctx, TLS1_VERSION);
    SSL_CTX_set_max_proto_version(ctx, maxVersion);
    if (ciphers) SSL_CTX_set_cipher_list(ctx, ciphers);
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Reads give up after two seconds, so a server that ignores a handshake or a renegotiation
    // yields a failure instead of a hang.
    timeval tv{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        SSL* ssl = SSL_new(ctx);
        SSL_set_fd(ssl, fd);
        out.connected = SSL_connect(ssl) == 1;
        // This is the version agreed on, not the maximum offered. TLS 1.3 has no renegotiation, so
        // there is nothing to try there.
        if (out.connected && SSL_version(ssl) == TLS1_2_VERSION) {
            const std::string get = "GET /Misc.json HTTP/1.1\r\nHost: x\r\n\r\n";
            char answer[4096];
            SSL_write(ssl, get.data(), static_cast<int>(get.size()));
            SSL_read(ssl, answer, sizeof answer);
            // SSL_renegotiate only marks the handshake as due; SSL_do_handshake carries it out. A
            // second request must then be answered as well, so renegotiation counts only if the
            // connection still works after it.
            out.renegotiated = SSL_renegotiate(ssl) == 1 && SSL_do_handshake(ssl) == 1 &&
                               SSL_write(ssl, get.data(), static_cast<int>(get.size())) > 0 &&
                               SSL_read(ssl, answer, sizeof answer) > 0;
        }
        SSL_free(ssl);
    }
    // SSL_set_fd leaves ownership of the socket with the caller, so SSL_free does not close it.
    close(fd);
    SSL_CTX_free(ctx);
    return out;
}

// TLS 1.2 only with forward secrecy and authenticated encryption, or TLS 1.3; no client
// renegotiation. An RSA certificate, since static RSA needs one to be offered at all.
TEST_F(DbServingTest, TlsOffersOnlyForwardSecretAeadSuitesAndNoRenegotiation) {
    const std::string cert = folder.Path() + "/rsa-cert.pem";
    const std::string key = folder.Path() + "/rsa-key.pem";
    std::string error;
    testing::ChildProcess::Options quiet;
    quiet.outputFile = folder.Path() + "/openssl.log";
    ASSERT_EQ(testing::ChildProcess::Run(
                  {"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                   key, "-out", cert, "-days", "1", "-subj", "/CN=localhost"},
                  quiet, error),
              0)
        << error;
    DbServerOptions options = TestOptions();
    options.certFile = cert;
    options.keyFile = key;
    RunningServer server(*store, options);

    struct Case {
        const char* what;
        int maxVersion;
        const char* ciphers;
        bool connects;
    };
    // The refused TLS 1.2 suites each show a missing property: static RSA with GCM has
    // authenticated encryption but no forward secrecy, ECDHE with CBC the reverse, and static RSA
    // with CBC has neither. The last case offers every suite it can, so the version alone decides.
    const Case cases[] = {
        {"TLS 1.3", TLS1_3_VERSION, nullptr, true},
        {"ECDHE AES-GCM", TLS1_2_VERSION, "ECDHE-RSA-AES128-GCM-SHA256", true},
        {"ECDHE ChaCha20", TLS1_2_VERSION, "ECDHE-RSA-CHACHA20-POLY1305", true},
        {"static RSA AES-GCM", TLS1_2_VERSION, "AES128-GCM-SHA256:AES256-GCM-SHA384", false},
        {"static RSA CBC-SHA1", TLS1_2_VERSION, "AES128-SHA:AES256-SHA", false},
        {"ECDHE CBC-SHA1", TLS1_2_VERSION, "ECDHE-RSA-AES128-SHA:ECDHE-RSA-AES256-SHA", false},
        {"ECDHE CBC-SHA256", TLS1_2_VERSION, "ECDHE-RSA-AES128-SHA256", false},
        {"TLS 1.1", TLS1_1_VERSION, "ALL", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TlsOutcome got = TryTls(server.Port(), c.maxVersion, c.ciphers);
        EXPECT_EQ(got.connected, c.connects);
        // This tests something in the two ECDHE cases that connect over TLS 1.2; in the others the
        // flag keeps its initial false.
        EXPECT_FALSE(got.renegotiated);
    }
}

TEST_F(DbServingTest, PlainHttpOnlyOnLoopback) {
    for (const char* host : {"0.0.0.0", "::", "192.0.2.1"}) {
        DbServerOptions options = TestOptions();
        options.host = host;
        // Uses DbServer directly, because the failing Bind and its message are what is being
        // tested.
        DbServer server(*store, options);
        std::string error;
        EXPECT_FALSE(server.Bind(error)) << host;
        EXPECT_NE(error.find("loopback"), std::string::npos) << error;
    }
    for (const char* host : {"127.0.0.1", "127.0.0.2", "::1", "localhost"})
        EXPECT_TRUE(DbServer::IsLoopback(host)) << host;
    for (const char* host : {"0.0.0.0", "128.0.0.1", "::ffff:127.0.0.1x", "example.org"})
        EXPECT_FALSE(DbServer::IsLoopback(host)) << host;
}

TEST_F(DbServingTest, CorsOnlyForTheAllowedOrigins) {
    DbServerOptions options = TestOptions();
    options.allowOrigins = {"https://play.example", "http://localhost:8080"};
    RunningServer server(*store, options);
    auto client = server.Client();

    // A browser sends such a preflight before a cross-origin request with a custom header. The
    // answer lists the same methods whichever one was asked for.
    for (const char* method : {"GET", "PUT", "POST"}) {
        httplib::Request pre;
        pre.method = "OPTIONS";
        pre.path = "/Users/a-Data-1.json";
        pre.headers = {{"Origin", "https://play.example"},
                       {"Access-Control-Request-Method", method},
                       {"Access-Control-Request-Headers", "content-type,x-quorvane-install"}};
        auto res = client.send(pre);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 204);
        EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), "https://play.example");
        EXPECT_EQ(res->get_header_value("Access-Control-Allow-Methods"), "GET, PUT, POST");
        EXPECT_EQ(res->get_header_value("Access-Control-Allow-Headers"),
                  "Content-Type, X-Quorvane-Install");
    }
    struct Case {
        const char* origin;
        const char* method;
        int status;
    };
    // One unknown origin, one allowed origin with a method that is not offered, and one origin
    // that merely begins with an allowed one, which a prefix comparison would let through.
    for (const Case& c :
         {Case{"https://evil.example", "GET", 405}, Case{"https://play.example", "DELETE", 405},
          Case{"https://play.example.evil", "PUT", 405}}) {
        httplib::Request pre;
        pre.method = "OPTIONS";
        pre.path = "/Users.json";
        pre.headers = {{"Origin", c.origin}, {"Access-Control-Request-Method", c.method}};
        auto res = client.send(pre);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << c.origin << " " << c.method;
        EXPECT_FALSE(res->has_header("Access-Control-Allow-Origin"));
    }

    // The second entry of the list, so the header has to echo the caller's origin and not a fixed
    // first one.
    const httplib::Headers allowed = {{"Origin", "http://localhost:8080"}};
    auto put = client.Put("/Misc/a.json", allowed, "1", "application/json");
    ASSERT_TRUE(put);
    EXPECT_EQ(put->get_header_value("Access-Control-Allow-Origin"), "http://localhost:8080");
    // Refusals carry it too, so the page can read why.
    auto bad = client.Put("/Misc/a.b.json", allowed, "1", "application/json");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
    EXPECT_EQ(bad->get_header_value("Access-Control-Allow-Origin"), "http://localhost:8080");
    auto redeem = client.Post("/Transfer.json", allowed, R"({"nickname":"a","code":"K7QM2XPR"})",
                              "application/json");
    ASSERT_TRUE(redeem);
    EXPECT_EQ(redeem->status, 400);  // no install secret
    EXPECT_EQ(redeem->get_header_value("Access-Control-Allow-Origin"), "http://localhost:8080");
    // CORS is enforced by the browser: the server still answers 200, and without the header the
    // page may not read the response.
    auto other = client.Get("/Misc/a.json", {{"Origin", "https://evil.example"}});
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200);
    EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));
}

TEST_F(DbServingTest, LogsOneLinePerRequestWithoutBodiesOrSecrets) {
    const std::string logFile = folder.Path() + "/requests.log";
    std::FILE* log = std::fopen(logFile.c_str(), "w");
    ASSERT_NE(log, nullptr);
    {
        // This block ends the server before the log is closed, since the server writes to that
        // handle. Closing it then flushes the lines before they are read back.
        DbServerOptions options = TestOptions();
        options.log = log;
        RunningServer server(*store, options);
        auto client = server.Client();
        const std::string secret = "0123456789abcdef0123456789abcdef";
        client.Put("/Users/logged-Data-1.json?auth=tok3n", {{"X-Quorvane-Install", secret}},
                   UserRecord("logged").dump(), "application/json");
        // %0A is an encoded newline. The log must keep it encoded, or this one request would
        // spread over two lines and break the count below.
        client.Get("/Misc/a%0Ab.json");
    }
    std::fclose(log);
    std::ifstream in(logFile);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The space after the path shows that the query string, which carries the token, was cut off.
    EXPECT_NE(all.find(" PUT /Users/logged-Data-1.json 200 "), std::string::npos) << all;
    EXPECT_NE(all.find(" GET /Misc/a%0Ab.json 400 "), std::string::npos) << all;
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 2);
    // The first entry is only half of the 32-character secret, so a shortened copy in the log
    // would be found too.
    for (const char* hidden : {"0123456789abcdef", "tok3n", "Turkey"})
        EXPECT_EQ(all.find(hidden), std::string::npos) << hidden;
}

// A file from before claims were keyed by skeleton: "Ann" and "ann" were claimed by two
// installs. Each keeps its own nickname, and look-alikes of either are refused to a third.
TEST(DbOwnerMigration, OldClaimsKeepTheirNicknamesAndCoverTheirLookAlikes) {
    TempFolder folder;
    const std::string file = folder.Path() + "/old.sqlite";
    const std::string first = std::string(32, 'a'), second = std::string(32, 'b'),
                      third = std::string(32, 'c');
    const OwnershipGuard guard;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA journal_mode=WAL;"
                               "CREATE TABLE nodes (path TEXT PRIMARY KEY, value TEXT NOT NULL) "
                               "WITHOUT ROWID;"
                               "CREATE TABLE owners (nickname TEXT PRIMARY KEY, salt TEXT NOT "
                               "NULL, digest TEXT NOT NULL) WITHOUT ROWID;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // SQLite compares text byte by byte unless told otherwise, so the primary key takes both
        // spellings as separate rows.
        for (const auto& [name, secret] : {std::pair{"Ann", first}, std::pair{"ann", second}}) {
            const OwnerHash hash = guard.Seal(secret);
            const std::string sql = "INSERT INTO owners VALUES ('" + std::string(name) + "','" +
                                    hash.salt + "','" + hash.digest + "')";
            ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
        const std::string record = UserRecord("Ann").dump();
        // Nodes are keyed without the leading slash and the .json ending: a request for
        // /Users/Ann-Data-1.json reads this row.
        const std::string sql = "INSERT INTO nodes VALUES ('Users/Ann-Data-1','" + record + "')";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        // Closing the last connection folds the write-ahead log back into the file before
        // SqliteStore opens it.
        sqlite3_close(db);
    }
    SqliteStore store(file);
    RunningServer server(store, TestOptions());
    // Writes a second record under the nickname, one the old file does not hold. Returns -1 when
    // no response came, which matches none of the expected statuses.
    auto put = [&](const std::string& name, const std::string& secret) {
        auto res = server.Client().Put(("/Users/" + name + "-Data-2.json").c_str(),
                                       {{"X-Quorvane-Install", secret}}, UserRecord(name).dump(),
                                       "application/json");
        return res ? res->status : -1;
    };
    // What was stored is served as it was.
    EXPECT_EQ(server.Client().Get("/Users/Ann-Data-1.json")->body, UserRecord("Ann").dump());
    EXPECT_EQ(put("Ann", first), 200);
    EXPECT_EQ(put("ann", second), 200);
    // Owning "ann" gives no right to "Ann", although the two differ only in case.
    EXPECT_EQ(put("Ann", second), 403);
    // Neither this spelling nor the next was ever claimed; they are refused because they look like
    // names that were.
    EXPECT_EQ(put("ANN", third), 403);
    EXPECT_EQ(put("aNN", third), 403);
}

}  // namespace
}  // namespace qv::db::test

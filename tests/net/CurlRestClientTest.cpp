#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "online/User.h"
#include "platform/InstallSecret.h"
#include "platform/PrefStore.h"
#include "platform/net/CurlRestClient.h"

namespace qv {
namespace {

using Clock = std::chrono::steady_clock;

// A small HTTP server of the test's own on a free loopback port.
struct TestServer {
    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::vector<std::string> secrets;  // the install header of every request, in order
    std::string stored = "null";

    TestServer() {
        server.Put("/db/(.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            secrets.push_back(req.get_header_value("X-Quorvane-Install"));
            if (req.get_header_value("Content-Type") != "application/json") {
                res.status = 415;
                return;
            }
            stored = req.body;
            res.set_content(req.body, "application/json");
        });
        server.Get("/db/record.json", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            secrets.push_back(req.get_header_value("X-Quorvane-Install"));
            res.set_content(stored, "application/json");
        });
        server.Get("/db/huge.json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(20 * 1024 * 1024, '['), "application/json");
        });
        server.Get("/db/endless.json", [](const httplib::Request&, httplib::Response& res) {
            // No length given: the body streams until the client stops reading.
            res.set_chunked_content_provider("application/json",
                                             [](std::size_t, httplib::DataSink& sink) {
                                                 const std::string chunk(64 * 1024, ' ');
                                                 return sink.write(chunk.data(), chunk.size());
                                             });
        });
        server.Get("/db/deep.json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(100000, '[') + std::string(100000, ']'),
                            "application/json");
        });
        server.Get("/db/slow.json", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.set_content("null", "application/json");
        });
        server.Get("/db/refused.json", [](const httplib::Request&, httplib::Response& res) {
            res.status = 403;
            res.set_content(R"({"error":"taken"})", "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TestServer() {
        server.stop();
        thread.join();
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port) + "/db/"; }
};

struct Answer {
    bool done = false;
    RestResponse r;
    RestClient::Callback Keep() {
        return [this](const RestResponse& got) {
            done = true;
            r = got;
        };
    }
};

// Polls as the frame loop would until every answer is in or `limit` has passed.
double PollUntil(CurlRestClient& c, const std::vector<Answer*>& answers,
                 std::chrono::milliseconds limit = std::chrono::milliseconds(8000)) {
    const auto start = Clock::now();
    auto all = [&] {
        for (Answer* a : answers)
            if (!a->done) return false;
        return true;
    };
    while (!all() && Clock::now() - start < limit) {
        c.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(CurlRestClient, PutsAndGetsWithTheInstallSecret) {
    TestServer server;
    PrefStore prefs;
    CurlRestClient client;
    client.SetPrefs(&prefs);
    client.SetBaseAddress(server.Base());
    Answer put, get;
    client.Put("record.json", R"({"userName":"ann"})", put.Keep());
    EXPECT_FALSE(put.done);  // answers come from Poll only
    PollUntil(client, {&put});
    client.Get("record.json", get.Keep());
    PollUntil(client, {&get});
    ASSERT_TRUE(put.done && get.done);
    EXPECT_TRUE(put.r.ok);
    EXPECT_EQ(put.r.status, 200);
    EXPECT_TRUE(get.r.ok);
    EXPECT_EQ(get.r.body, R"({"userName":"ann"})");

    const std::string secret = prefs.GetString(InstallSecret::kKey);
    EXPECT_TRUE(InstallSecret::WellFormed(secret)) << secret;
    std::lock_guard lock(server.mutex);
    EXPECT_EQ(server.secrets, (std::vector<std::string>{secret, secret}));
}

TEST(CurlRestClient, RefusalsCarryTheirStatus) {
    TestServer server;
    CurlRestClient client;
    client.SetBaseAddress(server.Base());
    Answer refused, missing;
    client.Get("refused.json", refused.Keep());
    client.Get("nothing-here.json", missing.Keep());
    PollUntil(client, {&refused, &missing});
    EXPECT_FALSE(refused.r.ok);
    EXPECT_EQ(refused.r.status, 403);
    EXPECT_EQ(missing.r.status, 404);
}

// Hostile answers are bounded: too big (with or without a length) or too slow, they fail with
// no answer, soon, and the client goes on.
TEST(CurlRestClient, HugeAndSlowAnswersFailWithinTheLimits) {
    TestServer server;
    CurlRestClient client;
    client.totalTimeoutMs = 400;
    client.SetBaseAddress(server.Base());
    Answer huge, endless, slow;
    client.Get("huge.json", huge.Keep());
    client.Get("endless.json", endless.Keep());
    client.Get("slow.json", slow.Keep());
    const double seconds = PollUntil(client, {&huge, &endless, &slow});
    EXPECT_LT(seconds, 1.4);  // the slow answer would take 1.5 s
    for (Answer* a : {&huge, &endless, &slow}) {
        ASSERT_TRUE(a->done);
        EXPECT_FALSE(a->r.ok);
        EXPECT_EQ(a->r.status, 0);
        EXPECT_TRUE(a->r.body.empty());
    }
    EXPECT_EQ(client.Open(), 0u);
    // Deep nesting within the size limit is handed over as it came; the record parser
    // refuses it (without recursing into it).
    Answer deep;
    client.Get("deep.json", deep.Keep());
    PollUntil(client, {&deep});
    EXPECT_TRUE(deep.r.ok);
    EXPECT_EQ(deep.r.body.size(), 200000u);
    EXPECT_EQ(User::Parse(deep.r.body).answer, User::Answer::Unreadable);
    Answer after;
    client.Get("record.json", after.Keep());
    PollUntil(client, {&after});
    EXPECT_TRUE(after.r.ok);
}

TEST(CurlRestClient, NobodyListeningFailsWithNoAnswer) {
    int port = 0;
    {
        TestServer gone;  // a port that was free a moment ago
        port = gone.port;
    }
    CurlRestClient client;
    client.SetBaseAddress("http://127.0.0.1:" + std::to_string(port) + "/");
    Answer a;
    client.Get("x.json", a.Keep());
    PollUntil(client, {&a});
    ASSERT_TRUE(a.done);
    EXPECT_EQ(a.r.status, 0);
}

// Reachability is whether the host last answered, refusals included; while it did not, the
// client tries the host again on its own and reports it back once it answers.
TEST(CurlRestClient, ReachabilityFollowsTheLastOutcomeAndComesBack) {
    int port = 0;
    {
        TestServer gone;
        port = gone.port;
    }
    std::optional<TestServer> server;  // outlives the client and its open connections
    CurlRestClient client;
    client.probeIntervalMs = 100;
    std::vector<bool> told;
    client.onReachability = [&](bool answered) { told.push_back(answered); };
    EXPECT_TRUE(client.Reachable());
    // Refused before it is sent: says nothing of the network.
    client.SetBaseAddress("http://db.example.org/");
    Answer unsent;
    client.Get("x.json", unsent.Keep());
    PollUntil(client, {&unsent});
    EXPECT_TRUE(client.Reachable());

    client.SetBaseAddress("http://127.0.0.1:" + std::to_string(port) + "/");
    Answer a;
    client.Get("x.json", a.Keep());
    PollUntil(client, {&a});
    EXPECT_FALSE(client.Reachable());
    EXPECT_EQ(told, (std::vector<bool>{false}));
    // Tries on a dead host go on quietly.
    for (int i = 0; i < 150; ++i) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(told, (std::vector<bool>{false}));

    // The database comes up (here at another address): the next try finds it.
    server.emplace();
    client.SetBaseAddress(server->Base());
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (!client.Reachable() && Clock::now() < until) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(client.Reachable());
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
    {
        std::lock_guard lock(server->mutex);
        EXPECT_TRUE(server->secrets.empty());  // a try sends no request
    }
    // A refusal is an answer.
    Answer refused;
    client.Get("refused.json", refused.Keep());
    PollUntil(client, {&refused});
    EXPECT_EQ(refused.r.status, 403);
    EXPECT_TRUE(client.Reachable());
    EXPECT_EQ(told.size(), 2u);
}

TEST(CurlRestClient, PlainHttpOnlyToLoopback) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8787/Users/a.json", true},
        {"http://127.1.2.3/x.json", true},
        {"http://localhost:8787/x.json", true},
        {"http://[::1]:8787/x.json", true},
        {"https://db.example.org/x.json", true},
        {"https://db.example.org:8443/x.json?a=1", true},
        {"http://db.example.org/x.json", false},
        {"http://127.0.0.1.example.org/x.json", false},
        {"http://localhost.example.org/x.json", false},
        {"http://127.0.0.1@example.org/x.json", false},
        {"https://user:pw@db.example.org/x.json", false},
        {"http://[::1].example.org/", false},
        {"ftp://127.0.0.1/x.json", false},
        {"file:///etc/passwd", false},
        {"Users/a.json", false},
        {"", false},
        {"https://db.example.org/a b.json", false},
    };
    for (const Case& c : cases) EXPECT_EQ(CurlRestClient::AllowedUrl(c.url), c.allowed) << c.url;

    // Refused before anything is sent, and answered like any failure, at the next Poll.
    CurlRestClient client;
    client.SetBaseAddress("http://db.example.org/");
    Answer a;
    client.Put("Users/a.json", "{}", a.Keep());
    EXPECT_FALSE(a.done);
    client.Poll();
    ASSERT_TRUE(a.done);
    EXPECT_EQ(a.r.status, 0);
    EXPECT_EQ(client.Open(), 0u);
}

TEST(CurlRestClient, ARequestMadeByACallbackCompletesInALaterPoll) {
    TestServer server;
    CurlRestClient client;
    client.maxOpen = 3;
    client.SetBaseAddress(server.Base());
    Answer first, second;
    client.Get("record.json", [&](const RestResponse& r) {
        first.Keep()(r);
        client.Get("record.json", second.Keep());
    });
    PollUntil(client, {&first});
    EXPECT_FALSE(second.done);
    PollUntil(client, {&second});
    EXPECT_TRUE(second.done);

    // Beyond the open requests allowed, a request fails at once.
    std::vector<Answer> many(4);
    for (Answer& a : many) client.Get("record.json", a.Keep());
    EXPECT_EQ(client.Open(), 3u);
    client.Poll();
    EXPECT_TRUE(many[3].done);
    EXPECT_EQ(many[3].r.status, 0);
    PollUntil(client, {&many[0], &many[1], &many[2]});
    EXPECT_TRUE(many[0].r.ok && many[1].r.ok && many[2].r.ok);
}

}  // namespace
}  // namespace qv

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DbTestSupport.h"

namespace qv::db::test {
namespace {

template <typename Backend>
class DbProtocolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store = backend.Open();
        server = std::make_unique<RunningServer>(*store, TestOptions());
    }

    httplib::Result Put(const std::string& path, const std::string& body,
                        const httplib::Headers& headers = {}) {
        return server->Client().Put(path.c_str(), headers, body, "application/json");
    }
    Json GetJson(const std::string& path) {
        auto res = server->Client().Get(path.c_str());
        EXPECT_TRUE(res);
        if (!res) return "no answer";
        EXPECT_EQ(res->status, 200) << path << ": " << res->body;
        return Json::parse(res->body);
    }

    Backend backend;
    std::unique_ptr<JsonStore> store;
    std::unique_ptr<RunningServer> server;
};

using Backends = ::testing::Types<SqliteBackend, PostgresBackend>;
TYPED_TEST_SUITE(DbProtocolTest, Backends, BackendNames);

TYPED_TEST(DbProtocolTest, RecordRoundTripKeepsMemberOrder) {
    const std::string record = UserRecord("Ayşe").dump();
    auto res = this->Put("/Users/Ay%C5%9Fe-Data-1.json", record);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << res->body;
    EXPECT_EQ(res->body, record);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(res->get_header_value("Server"), "quorvane-db");  // how scripts/play knows it

    auto got = this->server->Client().Get("/Users/Ay%C5%9Fe-Data-1.json");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, record);
    // The query is no part of the path.
    EXPECT_EQ(this->GetJson("/Users/Ay%C5%9Fe-Data-1.json?print=pretty").dump(), record);
}

TYPED_TEST(DbProtocolTest, ParentAssemblesChildrenAndMissingIsNull) {
    ASSERT_EQ(this->Put("/Users/a-Data-1.json", UserRecord("a", 1).dump())->status, 200);
    ASSERT_EQ(this->Put("/Users/a-Data-2.json", UserRecord("a", 2).dump())->status, 200);
    ASSERT_EQ(this->Put("/Users/b-Data-1.json", UserRecord("b", 3).dump())->status, 200);
    ASSERT_EQ(this->Put("/Misc/x/y.json", "5")->status, 200);

    Json users = this->GetJson("/Users.json");
    ASSERT_TRUE(users.is_object());
    EXPECT_EQ(users.size(), 3u);
    EXPECT_EQ(users["a-Data-2"]["userLevel"], 2);
    EXPECT_EQ(users["b-Data-1"], UserRecord("b", 3));

    Json root = this->GetJson("/.json");
    EXPECT_EQ(root["Users"], users);
    EXPECT_EQ(root["Misc"], Json::parse(R"({"x":{"y":5}})"));

    EXPECT_EQ(this->GetJson("/Users/nobody-Data-1.json"), nullptr);
    EXPECT_EQ(this->GetJson("/Users/a-Data-1/userName.json"), "a");
    EXPECT_EQ(this->GetJson("/Users/a-Data-1/userName/deeper.json"), nullptr);
    EXPECT_EQ(this->GetJson("/Nothing/here.json"), nullptr);
}

TYPED_TEST(DbProtocolTest, PutReplacesTheWholeSubtreeAndNullDeletes) {
    ASSERT_EQ(this->Put("/Misc/a/b.json", R"({"c":1,"d":[1,2]})")->status, 200);
    ASSERT_EQ(this->Put("/Misc/a/e.json", "true")->status, 200);
    // Replacing a parent drops everything below it.
    auto res = this->Put("/Misc/a.json", R"({"f":"g","gone":null,"empty":{}})");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(Json::parse(res->body), Json::parse(R"({"f":"g"})"));
    EXPECT_EQ(this->GetJson("/Misc/a.json"), Json::parse(R"({"f":"g"})"));
    EXPECT_EQ(this->GetJson("/Misc/a/b.json"), nullptr);

    // Writing below a stored value changes only that part of it.
    ASSERT_EQ(this->Put("/Misc/a/h/i.json", "3")->status, 200);
    ASSERT_EQ(this->Put("/Misc/a/f.json", R"("k")")->status, 200);
    EXPECT_EQ(this->GetJson("/Misc.json"), Json::parse(R"({"a":{"f":"k","h":{"i":3}}})"));
    ASSERT_EQ(this->Put("/Misc/a/h.json", "null")->status, 200);
    EXPECT_EQ(this->GetJson("/Misc/a.json"), Json::parse(R"({"f":"k"})"));

    // An array keeps its form while its elements change.
    ASSERT_EQ(this->Put("/Misc/list.json", "[1,2,3]")->status, 200);
    ASSERT_EQ(this->Put("/Misc/list/1.json", "20")->status, 200);
    EXPECT_EQ(this->GetJson("/Misc/list.json"), Json::parse("[1,20,3]"));

    res = this->Put("/Misc.json", "null");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "null");
    EXPECT_EQ(this->GetJson("/Misc.json"), nullptr);
    EXPECT_EQ(this->GetJson("/Misc/a/f.json"), nullptr);

    // A record deleted by its owner is gone, and its nickname stays claimed.
    const httplib::Headers mine = {{"X-Quorvane-Install", std::string(32, 'a')}};
    ASSERT_EQ(this->Put("/Users/z-Data-1.json", UserRecord("z").dump(), mine)->status, 200);
    ASSERT_EQ(this->Put("/Users/z-Data-1.json", "null", mine)->status, 200);
    EXPECT_EQ(this->GetJson("/Users/z-Data-1.json"), nullptr);
}

TYPED_TEST(DbProtocolTest, LeaderboardTakesAUserRecord) {
    const std::string record = UserRecord("top", 9).dump();
    ASSERT_EQ(this->Put("/Leaderboard/1.json", record)->status, 200);
    EXPECT_EQ(this->GetJson("/Leaderboard/1.json").dump(), record);
    // Deep values within the limit are stored as they are.
    std::string deep = std::string(31, '[') + "1" + std::string(31, ']');
    ASSERT_EQ(this->Put("/Misc/deep.json", "{\"d\":" + deep + "}")->status, 200);
    EXPECT_EQ(this->GetJson("/Misc/deep/d.json").dump(), deep);
}

std::string Numbered(const char* prefix, std::size_t n) {
    std::string out(prefix);
    out += std::to_string(n);
    return out;
}

// One anonymous PUT must not make a value that every later read or write below it has to
// wade through.
TYPED_TEST(DbProtocolTest, StoredValuesAreCappedInMembers) {
    std::string body = "{";
    int keys = 0;
    for (int i = 0; body.size() < 250 * 1024; ++i, ++keys) {
        std::string key;
        for (int n = i; n >= 0; n = n / 26 - 1)
            key.insert(key.begin(), static_cast<char>('a' + n % 26));
        body += (i ? ",\"" : "\"") + key + "\":1";
    }
    body += "}";
    ASSERT_GT(keys, 30000);
    auto res = this->Put("/Leaderboard.json", body);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400) << res->body;
    EXPECT_EQ(this->GetJson("/Leaderboard.json"), nullptr);

    Json full = Json::object();
    for (std::size_t i = 0; i < JsonStore::kMaxRowMembers; ++i) full[Numbered("m", i)] = i;
    ASSERT_EQ(this->Put("/Misc.json", full.dump())->status, 200);
    EXPECT_EQ(this->GetJson("/Misc/m7.json"), 7);
    // A full value takes changes to its members, not more of them.
    EXPECT_EQ(this->Put("/Misc/m7.json", "70")->status, 200);
    EXPECT_EQ(this->Put("/Misc/more.json", "1")->status, 400);
    EXPECT_EQ(this->Put("/Misc/m8.json", R"({"deeper":1})")->status, 400);
    EXPECT_EQ(this->GetJson("/Misc/m7.json"), 70);
    EXPECT_EQ(this->GetJson("/Misc.json").size(), JsonStore::kMaxRowMembers);
}

// An answer too big to send is refused before it is assembled; its parts are still served.
TYPED_TEST(DbProtocolTest, AnswersPastTheSizeLimitAreRefused) {
    DbServerOptions options = TestOptions();
    options.maxAnswerBytes = 8 * 1024;
    RunningServer small(*this->store, options);
    for (int i = 0; i < 40; ++i) {
        const std::string name = Numbered("p", static_cast<std::size_t>(i));
        ASSERT_EQ(small.Client()
                      .Put(("/Users/" + name + "-Data-1.json").c_str(), UserRecord(name).dump(),
                           "application/json")
                      ->status,
                  200);
    }
    for (const char* whole : {"/Users.json", "/.json"}) {
        auto res = small.Client().Get(whole);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 413) << whole;
        EXPECT_NE(Json::parse(res->body)["error"].get<std::string>().find("larger than"),
                  std::string::npos);
    }
    auto one = small.Client().Get("/Users/p3-Data-1.json");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->status, 200);
    EXPECT_EQ(one->body, UserRecord("p3").dump());
    // Under the limit, the same parent is served whole.
    EXPECT_EQ(this->GetJson("/Users.json").size(), 40u);
}

struct Refusal {
    const char* what;
    const char* method;
    std::string target;
    std::string body;
    int status;
    httplib::Headers headers = {};
};

std::vector<Refusal> Refusals() {
    const std::string record = UserRecord("r").dump();
    Json reordered = Json::object();
    Json wrongType = UserRecord("r");
    wrongType["userLevel"] = "3";
    Json longText = UserRecord("r");
    longText["userCountry"] = std::string(65, 'c');
    Json tooBig = UserRecord("r");
    tooBig["userLevel"] = 2147483648LL;
    Json extra = UserRecord("r");
    extra["more"] = 1;
    Json missing = UserRecord("r");
    missing.erase("totalAdsNumber");
    const Json plain = UserRecord("r");
    for (const auto& [k, v] : plain.items())
        if (k != "userName") reordered[k] = v;
    reordered["userName"] = "r";
    std::string deep = std::string(33, '[') + std::string(33, ']');
    const std::string otherName = UserRecord("someone else").dump();
    return {
        {"POST", "POST", "/Misc/a.json", "1", 405},
        {"DELETE", "DELETE", "/Misc/a.json", "", 405},
        {"PATCH", "PATCH", "/Misc/a.json", "1", 405},
        {"OPTIONS without CORS", "OPTIONS", "/Misc/a.json", "", 405},
        {"GET without .json", "GET", "/Misc/a", "", 404},
        {"PUT without .json", "PUT", "/Misc/a.txt", "1", 404},
        {"empty segment", "PUT", "/Misc//a.json", "1", 400},
        {"dot segment", "PUT", "/Misc/./a.json", "1", 400},
        {"dot-dot segment", "PUT", "/Misc/../a.json", "1", 400},
        {"encoded dot-dot", "GET", "/Misc/%2E%2E/a.json", "", 400},
        {"dot in segment", "PUT", "/Misc/a.b.json", "1", 400},
        {"dollar", "PUT", "/Misc/%24a.json", "1", 400},
        {"hash", "PUT", "/Misc/%23a.json", "1", 400},
        {"brackets", "PUT", "/Misc/%5Ba%5D.json", "1", 400},
        {"encoded slash", "PUT", "/Misc/a%2Fb.json", "1", 400},
        {"control character", "PUT", "/Misc/a%01.json", "1", 400},
        {"delete character", "PUT", "/Misc/a%7F.json", "1", 400},
        {"invalid UTF-8 in path", "PUT", "/Misc/a%FF.json", "1", 400},
        {"broken escape", "PUT", "/Misc/a%G1.json", "1", 400},
        {"segment over 768 bytes", "PUT", "/Misc/" + std::string(769, 's') + ".json", "1", 400},
        {"body over 256 KiB", "PUT", "/Misc/a.json", "\"" + std::string(256 * 1024, 'x') + "\"",
         400},
        {"nesting over 32", "PUT", "/Misc/a.json", deep, 400},
        {"invalid JSON", "PUT", "/Misc/a.json", "{\"a\":", 400},
        {"trailing garbage", "PUT", "/Misc/a.json", "1 2", 400},
        {"invalid UTF-8 in body", "PUT", "/Misc/a.json", "\"\xff\"", 400},
        {"lone surrogate", "PUT", "/Misc/a.json", "\"\\ud800\"", 400},
        {"empty key", "PUT", "/Misc/a.json", R"({"":1})", 400},
        {"key with dot", "PUT", "/Misc/a.json", R"({"x":{"a.b":1}})", 400},
        {"key with slash", "PUT", "/Misc/a.json", R"({"a/b":1})", 400},
        {"key with control", "PUT", "/Misc/a.json", "{\"a\\u0001\":1}", 400},
        {"duplicate key", "PUT", "/Misc/a.json", R"({"a":1,"a":2})", 400},
        {"record not an object", "PUT", "/Users/r-Data-1.json", "5", 400},
        {"record member missing", "PUT", "/Users/r-Data-1.json", missing.dump(), 400},
        {"record extra member", "PUT", "/Users/r-Data-1.json", extra.dump(), 400},
        {"record out of order", "PUT", "/Users/r-Data-1.json", reordered.dump(), 400},
        {"record wrong type", "PUT", "/Users/r-Data-1.json", wrongType.dump(), 400},
        {"record text too long", "PUT", "/Users/r-Data-1.json", longText.dump(), 400},
        {"record int too big", "PUT", "/Users/r-Data-1.json", tooBig.dump(), 400},
        {"record name", "PUT", "/Users/r-Data-x.json", record, 400},
        {"userName not the path's nickname", "PUT", "/Users/r-Data-1.json", otherName, 400},
        {"C1 control in path", "PUT", "/Misc/a%C2%85.json", "1", 400},
        {"bidi override in path", "GET", "/Misc/%E2%80%AEa.json", "", 400},
        {"bidi override in key", "PUT", "/Misc/a.json", "{\"\\u202eb\":1}", 400},
        {"inside a record", "PUT", "/Users/r-Data-1/userName.json", "\"x\"", 400},
        {"leaderboard not a record", "PUT", "/Leaderboard/1.json", R"({"a":1})", 400},
        {"leaderboard parent", "PUT", "/Leaderboard.json", R"({"1":{"a":1}})", 400},
        {"whole Users", "PUT", "/Users.json", "null", 403},
        {"root", "PUT", "/.json", "{}", 403},
        {"malformed install secret",
         "PUT",
         "/Users/r-Data-1.json",
         record,
         400,
         {{"X-Quorvane-Install", "ABCDEF"}}},
    };
}

TYPED_TEST(DbProtocolTest, RefusalsExplainAndChangeNothing) {
    const std::string record = UserRecord("keep").dump();
    const httplib::Headers owner = {{"X-Quorvane-Install", std::string(32, '1')}};
    ASSERT_EQ(this->Put("/Users/keep-Data-1.json", record, owner)->status, 200);
    ASSERT_EQ(this->Put("/Misc/a.json", R"({"kept":true})")->status, 200);
    const Json before = this->GetJson("/.json");

    for (const Refusal& r : Refusals()) {
        SCOPED_TRACE(r.what);
        httplib::Request req;
        req.method = r.method;
        req.path = r.target;
        req.headers = r.headers;
        req.body = r.body;
        if (!r.body.empty()) req.set_header("Content-Type", "application/json");
        auto client = this->server->Client();
        auto res = client.send(req);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, r.status) << res->body;
        const Json answer = Json::parse(res->body, nullptr, false);
        ASSERT_TRUE(answer.is_object()) << res->body;
        ASSERT_TRUE(answer.contains("error")) << res->body;
        EXPECT_FALSE(answer["error"].get<std::string>().empty());
    }
    EXPECT_EQ(this->GetJson("/.json"), before);
}

}  // namespace
}  // namespace qv::db::test

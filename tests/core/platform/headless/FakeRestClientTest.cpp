#include "platform/headless/FakeRestClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PrefStore.h"

namespace qv {
namespace {

struct Answers {
    std::vector<RestResponse> got;
    RestClient::Callback Keep() {
        return [this](const RestResponse& r) { got.push_back(r); };
    }
};

// A whole User record, as the database takes them under "Users/" and at "Leaderboard/1".
std::string Record(const std::string& name, const std::string& score = "0") {
    return R"({"userName":")" + name + R"(","userCountry":"Peru","userScore":")" + score +
           R"(","userFirstLogin":"","userLastLogin":"","userLevel":1,"userMergeLevel":0,)"
           R"("userTimerSave":"","userTodayTimerSave":"","countryRegionSave":"Unknown",)"
           R"("totalAdsNumber":0})";
}

// A stand-in with an address, as the profile components give it.
struct Db {
    FakeRestClient rest;
    Db() { rest.SetBaseAddress("https://db.example/"); }
};

TEST(FakeRestClientTest, PutThenGetCompletesOnlyAtPoll) {
    Db db;
    FakeRestClient& rest = db.rest;
    Answers a;
    rest.Get("Users/ann-Data-1.json", a.Keep());
    rest.Put("Users/ann-Data-1.json", Record("ann"), a.Keep());
    rest.Get("Users/ann-Data-1.json", a.Keep());
    EXPECT_TRUE(a.got.empty());
    EXPECT_EQ(rest.Pending(), 3u);
    EXPECT_EQ(rest.Dump(), "{}");  // nothing reaches the server before Poll

    rest.Poll();
    ASSERT_EQ(a.got.size(), 3u);
    // Completed in order: the first GET ran before the PUT.
    EXPECT_TRUE(a.got[0].ok);
    EXPECT_EQ(a.got[0].status, 200);
    EXPECT_EQ(a.got[0].body, "null");
    EXPECT_TRUE(a.got[1].ok);
    EXPECT_EQ(a.got[2].body, Record("ann"));
    EXPECT_EQ(rest.Pending(), 0u);

    // PUT replaces.
    rest.Put("Users/ann-Data-1.json", "null");
    rest.Put("Users/ann-Data-1.json", Record("ann", "7"));
    rest.Poll();
    EXPECT_EQ(rest.Stored("Users/ann-Data-1.json"), Record("ann", "7"));

    ASSERT_EQ(rest.requests.size(), 5u);
    EXPECT_EQ(rest.requests[1].method, "PUT");
    EXPECT_EQ(rest.requests[1].url, "https://db.example/Users/ann-Data-1.json");
    EXPECT_EQ(rest.requests[1].body, Record("ann"));
    EXPECT_EQ(rest.requests[0].method, "GET");
}

// Requests that never reach the database: the device offline, the database's host down, or
// no address to send them to.
TEST(FakeRestClientTest, UnsentRequestsFailWithNoAnswerAndChangeNothing) {
    enum class Why { Offline, ServerDown, NoAddress };
    for (Why why : {Why::Offline, Why::ServerDown, Why::NoAddress}) {
        Db db;
        FakeRestClient& rest = db.rest;
        ASSERT_TRUE(rest.Seed("Leaderboard/1.json", R"({"userScore":"10"})"));
        Answers a;
        if (why == Why::Offline) rest.reachable = false;
        if (why == Why::ServerDown) rest.serverDown = true;
        if (why == Why::NoAddress) rest.SetBaseAddress("");
        rest.Put("Leaderboard/1.json", Record("lee", "500"), a.Keep());
        rest.Get("Leaderboard/1.json", a.Keep());
        // Too late: they were made while they could not go.
        rest.reachable = true;
        rest.serverDown = false;
        rest.SetBaseAddress("https://db.example/");
        rest.Poll();
        ASSERT_EQ(a.got.size(), 2u);
        for (const RestResponse& r : a.got) {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.body, "");
        }
        EXPECT_EQ(rest.Stored("Leaderboard/1.json"), R"({"userScore":"10"})");
        EXPECT_EQ(rest.requests.size(), 2u);  // failed requests are recorded too
    }
}

// The server's own rules, in its order: refused requests change nothing.
TEST(FakeRestClientTest, RefusesWhatTheServerRefuses) {
    struct Case {
        const char* path;
        std::string body;
        int status;
    };
    const Case cases[] = {
        {"Users/a-Data-1.json", "{not json", 400},
        {"Users/a-Data-1.json", "", 400},
        {"Users/a-Data-1", Record("a"), 404},
        {"Users/a.b-Data-1.json", Record("a.b"), 400},
        {"Users/a%23b-Data-1.json", Record("a#b"), 400},
        {"Users/a%24b-Data-1.json", Record("a$b"), 400},
        {"Users/a%5Bb%5D-Data-1.json", Record("a[b]"), 400},
        {"Users/a%2Fb-Data-1.json", Record("a/b"), 400},
        {"Users/a%01b-Data-1.json", Record("a"), 400},
        {"Users/a%2-Data-1.json", Record("a"), 400},          // a broken escape
        {"Users//x.json", Record("x"), 400},                  // an empty segment
        {"Users/a-Data-1.json", R"({"userName":"a"})", 400},  // not a whole record
        {"Users/a-Data-1/userName.json", R"("a")", 400},      // records are written whole
        {"Users/a-Data.json", Record("a"), 400},              // not a record's name
        {"Leaderboard/1.json", R"({"userScore":"500"})", 400},
        {"Users.json", "{}", 403},  // every player's records at once
        {".json", "null", 403},
    };
    for (const Case& c : cases) {
        Db db;
        FakeRestClient& rest = db.rest;
        ASSERT_TRUE(rest.Seed("Notes/keep.json", "1"));
        Answers a;
        rest.Put(c.path, c.body, a.Keep());
        rest.Poll();
        ASSERT_EQ(a.got.size(), 1u);
        EXPECT_FALSE(a.got[0].ok) << c.path << " " << c.body;
        EXPECT_EQ(a.got[0].status, c.status) << c.path << " " << c.body;
        EXPECT_EQ(rest.Dump(), R"({"Notes":{"keep":1}})") << c.path << " " << c.body;
    }
    // A GET is refused for a path the server refuses, and answered for one it takes.
    Db db;
    FakeRestClient& rest = db.rest;
    Answers a;
    rest.Get("Users/a.b-Data-1.json", a.Keep());
    rest.Get("Users/a%20b%3F%25~-Data-1.json", a.Keep());
    rest.Poll();
    ASSERT_EQ(a.got.size(), 2u);
    EXPECT_EQ(a.got[0].status, 400);
    EXPECT_TRUE(a.got[1].ok);
    EXPECT_EQ(a.got[1].body, "null");
}

// The modes a scenario can put the server in.
TEST(FakeRestClientTest, ErrorsLimitsAndLostAnswers) {
    Db db;
    FakeRestClient& rest = db.rest;
    Answers a;
    rest.serverError = 503;
    rest.Put("Users/a-Data-1.json", Record("a"), a.Keep());
    rest.Get("Users/a-Data-1.json", a.Keep());
    rest.Poll();
    rest.serverError = 0;
    rest.writeLimited = true;
    rest.Put("Users/a-Data-1.json", Record("a"), a.Keep());
    rest.Get("Users/a-Data-1.json", a.Keep());
    rest.Poll();
    ASSERT_EQ(a.got.size(), 4u);
    EXPECT_EQ(a.got[0].status, 503);
    EXPECT_EQ(a.got[1].status, 503);
    EXPECT_EQ(a.got[2].status, 429);
    EXPECT_TRUE(a.got[3].ok);  // reads are not limited
    EXPECT_EQ(rest.Dump(), "{}");

    // A lost answer: the write happened all the same.
    rest.writeLimited = false;
    rest.dropWriteAnswers = true;
    rest.Put("Users/a-Data-1.json", Record("a"), a.Keep());
    rest.Poll();
    ASSERT_EQ(a.got.size(), 5u);
    EXPECT_EQ(a.got[4].status, 0);
    EXPECT_EQ(rest.Stored("Users/a-Data-1.json"), Record("a"));
}

// The first write of a nickname's records claims it for the install that sent it; another
// install's writes are refused, and a seeded record belongs to another install.
TEST(FakeRestClientTest, NicknamesBelongToTheInstallThatClaimedThem) {
    PrefStore mine;
    PrefStore theirs;
    Db db;
    FakeRestClient& rest = db.rest;
    PrefStore* sender = &mine;
    rest.installStore = [&sender] { return sender; };
    ASSERT_TRUE(rest.Seed("Users/bob-Data-1.json", Record("bob")));
    Answers a;
    rest.Put("Users/ann-Data-1.json", Record("ann"), a.Keep());
    rest.Put("Users/ann-Data-2.json", Record("ann", "5"), a.Keep());
    rest.Put("Users/bob-Data-2.json", Record("bob"), a.Keep());
    rest.Poll();
    sender = &theirs;
    rest.Put("Users/ann-Data-1.json", Record("ann", "1"), a.Keep());
    rest.Put("Users/ann-Data-1.json", "null", a.Keep());
    rest.Put("Leaderboard/1.json", Record("ann", "500"), a.Keep());  // nobody's
    rest.Poll();
    sender = nullptr;  // no secret at all
    rest.Put("Users/ann-Data-3.json", Record("ann"), a.Keep());
    rest.Put("Users/cy-Data-1.json", Record("cy"), a.Keep());  // unclaimed, stays so
    rest.Poll();
    sender = &theirs;
    rest.Put("Users/cy-Data-2.json", Record("cy"), a.Keep());
    rest.Poll();

    std::vector<int> statuses;
    for (const RestResponse& r : a.got) statuses.push_back(r.status);
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 403, 403, 403, 200, 403, 200, 200}));
    EXPECT_EQ(rest.Stored("Users/ann-Data-1.json"), Record("ann"));
    EXPECT_EQ(rest.Stored("Users/ann-Data-2.json"), Record("ann", "5"));
    EXPECT_EQ(rest.Stored("Users/bob-Data-2.json"), "null");
    // The secret went nowhere but the request: not into the tree.
    EXPECT_EQ(rest.Dump().find(mine.GetString("installSecret")), std::string::npos);
    EXPECT_EQ(mine.GetString("installSecret").size(), 32u);
}

TEST(FakeRestClientTest, RequestsMadeByACallbackWaitForTheNextPoll) {
    Db db;
    FakeRestClient& rest = db.rest;
    Answers a;
    rest.Get("Users/x-Data-1.json", [&](const RestResponse& r) {
        a.got.push_back(r);
        rest.Put("Users/x-Data-1.json", Record("x"), a.Keep());
    });
    rest.Poll();
    EXPECT_EQ(a.got.size(), 1u);
    EXPECT_EQ(rest.Pending(), 1u);
    rest.Poll();
    EXPECT_EQ(a.got.size(), 2u);
    EXPECT_TRUE(a.got[1].ok);
    rest.Poll();  // nothing left: no further callback
    EXPECT_EQ(a.got.size(), 2u);
}

// The database is one tree: a PUT replaces what is below its path, a GET assembles it, null
// deletes, and each segment is one key whatever its escapes spell.
TEST(FakeRestClientTest, OneJsonTreeLikeTheServer) {
    Db db;
    FakeRestClient& rest = db.rest;
    Answers a;
    rest.Put("Users/ann-Data-1.json", Record("ann"));
    rest.Put("Users/a%20b%3F-Data-1.json", Record("a b?"));
    rest.Put("Notes/%25%20.json", "1");
    rest.Put("Notes/list.json", R"({"a":null,"b":{},"c":[{},2]})");
    rest.Get("Users.json", a.Keep());
    rest.Get("Users/ann-Data-1/userName.json", a.Keep());
    rest.Get("Nobody.json", a.Keep());
    rest.Get("Notes.json", a.Keep());
    rest.Poll();
    ASSERT_EQ(a.got.size(), 4u);
    EXPECT_EQ(a.got[0].body,
              R"({"ann-Data-1":)" + Record("ann") + R"(,"a b?-Data-1":)" + Record("a b?") + "}");
    EXPECT_EQ(a.got[1].body, R"("ann")");
    EXPECT_EQ(a.got[2].body, "null");
    // Stored as the server stores: nulls and empty objects are nothing.
    EXPECT_EQ(a.got[3].body, R"({"% ":1,"list":{"c":[null,2]}})");

    // PUT replaces the whole subtree; null deletes and takes emptied branches with it.
    rest.Put("Notes.json", R"({"x":{"y":1}})");
    rest.Put("Notes/x/y.json", "null");
    rest.Put("Users/ann-Data-1.json", "null");
    rest.Put("Users/a%20b%3F-Data-1.json", "null");
    rest.Poll();
    EXPECT_EQ(rest.Dump(), "{}");
    EXPECT_TRUE(rest.Seed("Leaderboard/1.json", R"({"userScore":"5"})"));
    EXPECT_FALSE(rest.Seed("Leaderboard/1", "{}"));
    EXPECT_FALSE(rest.Seed("Leaderboard/1.json", "{oops"));
    EXPECT_FALSE(rest.Seed("Users/a.b-Data-1.json", "{}"));
    EXPECT_EQ(rest.Dump(), R"({"Leaderboard":{"1":{"userScore":"5"}}})");
}

}  // namespace
}  // namespace qv

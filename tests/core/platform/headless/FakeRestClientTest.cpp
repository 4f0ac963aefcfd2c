#include "platform/headless/FakeRestClient.h"

#include <gtest/gtest.h>

#include <cctype>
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

// The private places as the server keeps them: each request with the install that sends
// it, and the status it meets.
TEST(FakeRestClientTest, PrivateSavesAndTransferCodesKeepTheServersRules) {
    PrefStore ann, other;
    Db db;
    FakeRestClient& rest = db.rest;
    PrefStore* sender = &ann;
    rest.installStore = [&sender] { return sender; };
    Answers claim;
    rest.Put("Users/ann-Data-1.json", Record("ann"), claim.Keep());
    rest.Poll();
    ASSERT_EQ(claim.got.at(0).status, 200);

    const std::string save = R"({"store":"QVPREFS\t1\n","savedAt":1766700000})";
    struct Step {
        PrefStore* from;
        const char* method;
        std::string path;
        std::string body;
        int status;
    };
    const Step steps[] = {
        {&ann, "GET", "Private/ann/save.json", "", 200},  // null: nothing yet
        {&ann, "PUT", "Private/ann/save.json", save, 200},
        {&ann, "PUT", "Private/ann/save.json", R"({"store":"x"})", 400},
        {&ann, "PUT", "Private/ann/save.json", R"({"store":"x","savedAt":-1})", 400},
        {&ann, "PUT", "Private/ann/save.json",
         R"({"store":")" + std::string(70000, 'x') + R"(","savedAt":1})", 413},
        {&other, "GET", "Private/ann/save.json", "", 403},
        {&other, "PUT", "Private/ann/save.json", save, 403},
        {nullptr, "GET", "Private/ann/save.json", "", 403},
        {&ann, "GET", "Private/zed/save.json", "", 403},  // nobody's nickname
        {&ann, "GET", "Private/ann.json", "", 403},
        {&ann, "GET", "Private.json", "", 403},
        {&ann, "GET", "Private/ann/other.json", "", 404},
        {&ann, "PUT", "Private/ann/save/deeper.json", save, 404},
        {&ann, "POST", "Private/ann/save.json", "{}", 405},
        {&ann, "POST", "Users/ann-Data-1.json", "{}", 405},
        {&other, "POST", "Private/ann/transfer.json", "{}", 403},
        {&ann, "POST", "Private/ann/transfer.json", R"({"x":1})", 400},
        {&ann, "POST", "Private/ann/transfer.json", "", 200},
        {nullptr, "POST", "Transfer.json", R"({"nickname":"ann","code":"22222222"})", 400},
        {&other, "POST", "Transfer.json", R"({"nickname":"ann"})", 400},
    };
    for (const Step& s : steps) {
        sender = s.from;
        Answers a;
        if (std::string(s.method) == "GET")
            rest.Get(s.path, a.Keep());
        else if (std::string(s.method) == "PUT")
            rest.Put(s.path, s.body, a.Keep());
        else
            rest.Post(s.path, s.body, a.Keep());
        rest.Poll();
        ASSERT_EQ(a.got.size(), 1u);
        EXPECT_EQ(a.got[0].status, s.status)
            << s.method << " " << s.path << " " << s.body.substr(0, 40);
    }
    EXPECT_EQ(rest.StoredSave("ann"), save);
    // The tree never shows a private save.
    EXPECT_EQ(rest.Dump().find("Private"), std::string::npos);

    // Redeemed by another install, as typed (small letters, a dash, spaces): the nickname is
    // that install's now, and the code is spent.
    const std::string code = rest.IssuedCode("ann");
    ASSERT_EQ(code.size(), 8u);
    std::string typed = code.substr(0, 4) + " - " + code.substr(4);
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    sender = &other;
    Answers moved;
    rest.Post("Transfer.json", R"({"nickname":"ann","code":")" + typed + R"("})", moved.Keep());
    rest.Post("Transfer.json", R"({"nickname":"ann","code":")" + code + R"("})", moved.Keep());
    rest.Get("Private/ann/save.json", moved.Keep());
    rest.Poll();
    sender = &ann;
    rest.Put("Private/ann/save.json", save, moved.Keep());
    rest.Put("Users/ann-Data-2.json", Record("ann"), moved.Keep());
    rest.Poll();
    std::vector<int> statuses;
    for (const RestResponse& r : moved.got) statuses.push_back(r.status);
    EXPECT_EQ(statuses, (std::vector<int>{200, 403, 200, 403, 403}));
    EXPECT_EQ(moved.got[0].body, R"({"nickname":"ann"})");
    EXPECT_EQ(moved.got[1].body, R"({"error":"This code is wrong or has expired"})");
    EXPECT_EQ(moved.got[2].body, save);
}

// A code lasts fifteen minutes; ten failures lock the nickname and spend its code; a client
// has ten attempts, and one more every 30 seconds.
TEST(FakeRestClientTest, TransferCodesExpireAndGuessingIsLimited) {
    PrefStore ann, other;
    Db db;
    FakeRestClient& rest = db.rest;
    double now = 1000.0;
    rest.clock = [&now] { return now; };
    PrefStore* sender = &ann;
    rest.installStore = [&sender] { return sender; };
    const auto send = [&](const char* method, const std::string& path, const std::string& body) {
        Answers a;
        if (std::string(method) == "PUT")
            rest.Put(path, body, a.Keep());
        else
            rest.Post(path, body, a.Keep());
        rest.Poll();
        return a.got.at(0);
    };
    const auto redeem = [&](const std::string& nickname, const std::string& code) {
        sender = &other;
        RestResponse r = send("POST", "Transfer.json",
                              R"({"nickname":")" + nickname + R"(","code":")" + code + R"("})");
        sender = &ann;
        return r;
    };
    ASSERT_EQ(send("PUT", "Users/ann-Data-1.json", Record("ann")).status, 200);
    ASSERT_EQ(send("POST", "Private/ann/transfer.json", "{}").status, 200);
    now += 15 * 60;
    EXPECT_EQ(redeem("ann", rest.IssuedCode("ann")).status, 403);

    // Asking again replaces the code; ten wrong guesses spend it and lock the nickname.
    ASSERT_EQ(send("POST", "Private/ann/transfer.json", "{}").status, 200);
    const std::string first = rest.IssuedCode("ann");
    ASSERT_EQ(send("POST", "Private/ann/transfer.json", "{}").status, 200);
    const std::string code = rest.IssuedCode("ann");
    // The expired try was the nickname's first failure, the replaced code its second.
    int failed = 1;
    if (first != code) {
        EXPECT_EQ(redeem("ann", first).status, 403);
        ++failed;
    }
    now += 600;  // a full bucket
    const std::string wrong = code == "22222222" ? "33333333" : "22222222";
    while (failed < 10) {
        EXPECT_EQ(redeem("ann", wrong).status, 403);
        ++failed;
        now += 30;  // the client's bucket keeps up
    }
    EXPECT_EQ(rest.IssuedCode("ann"), "");
    const RestResponse locked = redeem("ann", code);
    EXPECT_EQ(locked.status, 429);
    EXPECT_NE(locked.body.find("Too many attempts; try again in "), std::string::npos);

    // Twenty attempts in a row from one client meet the limit, whatever the nickname.
    now += 3600;
    int refused = 0;
    for (int i = 0; i < 20; ++i)
        refused += redeem("nobody" + std::to_string(i), wrong).status == 429;
    EXPECT_EQ(refused, 10);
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

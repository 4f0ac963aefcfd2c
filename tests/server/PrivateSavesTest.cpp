/*
 * Drives private saves and nickname transfers over HTTP, with the typed tests run on both SQLite
 * and Postgres. The fixture first claims the nickname ann for one install through an ordinary
 * record write; that install's secret then opens the save, and a code it asks for hands the
 * nickname to the install that redeems it. Servers read the time from a clock the test owns, so
 * stepping it forward expires codes, refills attempt limits and ends locks. Apart from these, one
 * test samples the code generator directly and the last sets two servers on one database.
 */
#include "PrivateSaves.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DbTestSupport.h"
#include "PostgresStore.h"
#include "PrivatePaths.h"
#include "TransferCodes.h"

namespace qv::db::test {
namespace {

// kOld owns ann when a fixture test begins, kNew is the install the nickname usually moves to, and
// kThird is an outsider to both.
const std::string kOld = "0123456789abcdef0123456789abcdef";
const std::string kNew = "fedcba9876543210fedcba9876543210";
const std::string kThird = "00112233445566778899aabbccddeeff";
// Written compactly because answers are compared with it byte for byte. In a raw string \n stays a
// two-character JSON escape, so the body holds no real line break.
const std::string kSave = R"({"store":"coins=12\nlevel=3\n#sum 1a2b\n","savedAt":1766720000})";

struct Answer {
    int status = -1;
    std::string body;
    std::string retryAfter;
};

Answer Send(RunningServer& server, const std::string& method, const std::string& path,
            const std::string& body, const std::string& secret) {
    httplib::Headers headers;
    // An empty secret sends no header at all, which is a different case from a header with a
    // malformed value.
    if (!secret.empty()) headers.emplace("X-Quorvane-Install", secret);
    auto client = server.Client();
    httplib::Result res = method == "GET" ? client.Get(path.c_str(), headers)
                          : method == "PUT"
                              ? client.Put(path.c_str(), headers, body, "application/json")
                              : client.Post(path.c_str(), headers, body, "application/json");
    // With no response the status stays -1, which no test expects, so a dead connection shows up
    // as a failed check and not as a null dereference.
    if (!res) return {};
    return {res->status, res->body, res->get_header_value("Retry-After")};
}

std::string Redeeming(const std::string& nickname, const std::string& code) {
    return Json{{"nickname", nickname}, {"code", code}}.dump();
}

// A fixture with a clock of its own: codes run out and locks end when the test says so.
template <typename Backend>
class DbPrivateSaveTest : public ::testing::Test {
  protected:
    // Saves and transfer codes exist only for a claimed nickname, so each test needs this record
    // write first: it binds ann to kOld.
    void SetUp() override {
        store = backend.Open();
        server = Start();
        ASSERT_EQ(Call("PUT", "/Users/ann-Data-1.json", UserRecord("ann").dump(), kOld).status,
                  200);
    }
    // Takes the options by value so that it can put the fixture's clock into them. The clock
    // captures this, so a server made here must not outlive the fixture. A second server works on
    // the same store and finds the claim on ann already there.
    std::unique_ptr<RunningServer> Start(DbServerOptions options = TestOptions()) {
        options.privateSaves.clock = [this] { return now.load(); };
        return std::make_unique<RunningServer>(*store, options);
    }
    Answer Call(const std::string& method, const std::string& path, const std::string& body,
                const std::string& secret) {
        return Send(*server, method, path, body, secret);
    }
    // A failed ask is reported here and gives an empty code, so the test runs on and its redeem is
    // refused as well.
    std::string Ask(const std::string& secret = kOld) {
        const Answer a = Call("POST", "/Private/ann/transfer.json", "", secret);
        EXPECT_EQ(a.status, 200) << a.body;
        return a.status == 200 ? Json::parse(a.body).at("code").get<std::string>() : "";
    }
    Answer Redeem(const std::string& code, const std::string& secret = kNew,
                  const std::string& nickname = "ann") {
        return Call("POST", "/Transfer.json", Redeeming(nickname, code), secret);
    }

    Backend backend;
    std::unique_ptr<JsonStore> store;
    // Atomic because the server reads it from its own threads while the test moves it. It is
    // declared before the server, as the store is, so both are still alive while the server shuts
    // down.
    std::atomic<std::int64_t> now{1'800'000'000};
    std::unique_ptr<RunningServer> server;
};

using Backends = ::testing::Types<SqliteBackend, PostgresBackend>;
TYPED_TEST_SUITE(DbPrivateSaveTest, Backends, BackendNames);

TYPED_TEST(DbPrivateSaveTest, OnlyTheOwningInstallReadsOrWritesItsSave) {
    EXPECT_EQ(this->Call("GET", "/Private/ann/save.json", "", kOld).body, "null");
    ASSERT_EQ(this->Call("PUT", "/Private/ann/save.json", kSave, kOld).status, 200);
    EXPECT_EQ(this->Call("GET", "/Private/ann/save.json", "", kOld).body, kSave);
    // A public value beside Users, for the check of the whole tree further down.
    ASSERT_EQ(this->Call("PUT", "/Misc/x.json", "1", "").status, 200);

    struct Case {
        const char* what;
        const char* method;
        const char* path;
        std::string secret;
        int status;
    };
    // A missing, malformed or wrong secret and an unclaimed nickname get the same 403, so the
    // status does not tell them apart. The folder and the root are refused even to the owner. The
    // owner sees 404 for a name that is no private place, and 405 where the method does not fit.
    const Case cases[] = {
        {"no header", "GET", "/Private/ann/save.json", "", 403},
        {"no header", "PUT", "/Private/ann/save.json", "", 403},
        {"malformed header", "GET", "/Private/ann/save.json", "0123", 403},
        {"malformed header", "PUT", "/Private/ann/save.json", "0123", 403},
        {"wrong secret", "GET", "/Private/ann/save.json", kNew, 403},
        {"wrong secret", "PUT", "/Private/ann/save.json", kNew, 403},
        {"unclaimed nickname", "GET", "/Private/bob/save.json", kOld, 403},
        {"unclaimed nickname", "PUT", "/Private/bob/save.json", kOld, 403},
        {"the nickname's folder", "GET", "/Private/ann.json", kOld, 403},
        {"the nickname's folder", "PUT", "/Private/ann.json", kOld, 403},
        {"every save", "GET", "/Private.json", kOld, 403},
        {"every save", "PUT", "/Private.json", kOld, 403},
        {"another file", "GET", "/Private/ann/other.json", kOld, 404},
        {"another file", "PUT", "/Private/ann/other.json", kOld, 404},
        {"inside the save", "GET", "/Private/ann/save/store.json", kOld, 404},
        {"inside the save", "PUT", "/Private/ann/save/store.json", kOld, 404},
        {"the transfer place", "GET", "/Private/ann/transfer.json", kOld, 405},
        {"a POST of the save", "POST", "/Private/ann/save.json", kOld, 405},
        {"a POST elsewhere below", "POST", "/Private/ann/other.json", kOld, 405},
    };
    for (const auto& c : cases) {
        const Answer a = this->Call(c.method, c.path, kSave, c.secret);
        EXPECT_EQ(a.status, c.status) << c.what << ": " << c.method << " " << c.path << a.body;
        // The PUT cases send kSave as well, so this shows that a refusal repeats neither the
        // stored save nor the one sent.
        EXPECT_EQ(a.body.find("coins"), std::string::npos) << c.what;
    }
    // Another install learns nothing from the shape of what it sends, not even the bound.
    EXPECT_EQ(this->Call("PUT", "/Private/ann/save.json", std::string(kMaxSaveBody + 1, 'x'), kNew)
                  .status,
              403);
    // Nothing the refusals did reached the save, and the bare tree leaves every save out.
    EXPECT_EQ(this->Call("GET", "/Private/ann/save.json", "", kOld).body, kSave);
    // The refused PUT to bob carried kOld; had it claimed the nickname in passing, this would now
    // answer 200.
    EXPECT_EQ(this->Call("GET", "/Private/bob/save.json", "", kOld).status, 403);
    // The owner's own secret makes no difference here: the root leaves the saves out for it too.
    const Answer root = this->Call("GET", "/.json", "", kOld);
    ASSERT_EQ(root.status, 200);
    const Json tree = Json::parse(root.body);
    EXPECT_TRUE(tree.contains("Users") && tree.contains("Misc")) << root.body;
    EXPECT_FALSE(tree.contains("Private")) << root.body;

    // An operator's export keeps it.
    TempFolder folder;
    const std::string file = folder.Path() + "/export.json";
    std::FILE* out = std::fopen(file.c_str(), "w");
    ASSERT_TRUE(out);
    ASSERT_TRUE(this->store->Export(out));
    // Closing flushes what stdio still buffers; read before that, the file could lack its end.
    std::fclose(out);
    const Json exported = Json::parse(std::ifstream(file));
    EXPECT_EQ(exported["Private"]["ann"]["save"].dump(), kSave);
}

TYPED_TEST(DbPrivateSaveTest, ASaveIsAStoreAndATimeUpTo64KiB) {
    // The filler is sized so that the whole body, not just the store text, meets the bound: head
    // is 10 bytes and tail 14, so 65,536 leaves 65,512 for the x's. One more gives the body that
    // gets 413.
    const std::string head = R"({"store":")", tail = R"(","savedAt":1})";
    const std::string fits =
        head + std::string(kMaxSaveBody - head.size() - tail.size(), 'x') + tail;
    ASSERT_EQ(fits.size(), kMaxSaveBody);
    struct Case {
        const char* what;
        std::string body;
        int status;
    };
    // The fitting body must come first: it is the one accepted row, and the read after the loop
    // expects to find it untouched by the refused ones.
    const Case cases[] = {
        {"exactly 64 KiB", fits, 200},
        {"one byte more",
         head + std::string(kMaxSaveBody - head.size() - tail.size() + 1, 'x') + tail, 413},
        {"an extra member", R"({"store":"a","savedAt":1,"more":2})", 400},
        {"no time", R"({"store":"a"})", 400},
        {"a negative time", R"({"store":"a","savedAt":-5})", 400},
        {"a fractional time", R"({"store":"a","savedAt":2.5})", 400},
        {"a store that is no text", R"({"store":{"a":1},"savedAt":1})", 400},
        {"null", "null", 400},
        {"not JSON", "store=a", 400},
    };
    for (const auto& c : cases) {
        const Answer a = this->Call("PUT", "/Private/ann/save.json", c.body, kOld);
        EXPECT_EQ(a.status, c.status) << c.what << ": " << a.body;
        if (c.status != 200) {
            EXPECT_TRUE(Json::parse(a.body).contains("error")) << c.what;
        }
    }
    // The refused ones changed nothing: the 64 KiB save is still there.
    EXPECT_EQ(this->Call("GET", "/Private/ann/save.json", "", kOld).body, fits);

    // Saves are writes: they meet the client's write limit.
    DbServerOptions options = TestOptions();
    // The rate is so low that nothing noticeable comes back during the test, which leaves just the
    // burst of two writes to spend.
    options.writeRate = 0.001;
    options.writeBurst = 2;
    auto limited = this->Start(options);
    EXPECT_EQ(Send(*limited, "PUT", "/Private/ann/save.json", kSave, kOld).status, 200);
    EXPECT_EQ(Send(*limited, "PUT", "/Private/ann/save.json", kSave, kOld).status, 200);
    const Answer over = Send(*limited, "PUT", "/Private/ann/save.json", kSave, kOld);
    EXPECT_EQ(over.status, 429);
    EXPECT_FALSE(over.retryAfter.empty());
    // This server has been asked for no code yet, so the 429 shows that asking draws on the
    // allowance the saves used up.
    EXPECT_EQ(Send(*limited, "POST", "/Private/ann/transfer.json", "", kOld).status, 429);
}

TYPED_TEST(DbPrivateSaveTest, ACodeMovesTheNicknameToTheNewInstallOnce) {
    ASSERT_EQ(this->Call("PUT", "/Private/ann/save.json", kSave, kOld).status, 200);
    // An empty object is accepted like an empty body; other tests send the latter.
    const Answer asked = this->Call("POST", "/Private/ann/transfer.json", "{}", kOld);
    ASSERT_EQ(asked.status, 200) << asked.body;
    const Json answer = Json::parse(asked.body);
    const std::string code = answer.at("code");
    EXPECT_EQ(answer.at("expiresIn"), 900);
    // The code is issued in its normalised form, without the dash that is added for showing it.
    EXPECT_EQ(NormaliseTransferCode(code), code);

    // Typed as the game shows it, in small letters.
    std::string typed = code.substr(0, 4) + "-" + code.substr(4);
    // A code such as K7QM2XPR becomes k7qm-2xpr. The cast matters because tolower is undefined for
    // negative char values.
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const Answer moved = this->Redeem(typed);
    ASSERT_EQ(moved.status, 200) << moved.body;
    EXPECT_EQ(moved.body, R"({"nickname":"ann"})");

    // The new install restores the save and writes; the old one is shut out of both.
    EXPECT_EQ(this->Call("GET", "/Private/ann/save.json", "", kNew).body, kSave);
    EXPECT_EQ(this->Call("GET", "/Private/ann/save.json", "", kOld).status, 403);
    EXPECT_EQ(this->Call("PUT", "/Private/ann/save.json", kSave, kOld).status, 403);
    EXPECT_EQ(this->Call("PUT", "/Users/ann-Data-2.json", UserRecord("ann").dump(), kOld).status,
              403);
    // Ownership of look-alikes moves along with the nickname, so the old install cannot get back
    // in under another spelling.
    EXPECT_EQ(this->Call("PUT", "/Users/Ann-Data-2.json", UserRecord("Ann").dump(), kOld).status,
              403);
    EXPECT_EQ(this->Call("POST", "/Private/ann/transfer.json", "", kOld).status, 403);
    EXPECT_EQ(this->Call("PUT", "/Users/ann-Data-2.json", UserRecord("ann").dump(), kNew).status,
              200);

    // Spent: the same code again, from anyone, is refused with the one message.
    const Answer again = this->Redeem(code, kThird);
    EXPECT_EQ(again.status, 403);
    EXPECT_EQ(again.body, R"({"error":"This code is wrong or has expired"})");
    // The refused redeem by kThird left the nickname, and so the save, with kNew.
    EXPECT_EQ(this->Call("GET", "/Private/ann/save.json", "", kNew).body, kSave);
}

TYPED_TEST(DbPrivateSaveTest, ReplacedAndExpiredCodesAreRefused) {
    // A nickname has one live code at a time: asking again puts the second in place of the first,
    // although the first has not run out.
    const std::string first = this->Ask();
    const std::string second = this->Ask();
    EXPECT_EQ(this->Redeem(first).status, 403);
    EXPECT_EQ(this->Redeem(second, kOld).status, 200);  // back to the same install

    const std::string late = this->Ask();
    // A code lives for less than 900 s: at an age of exactly 900 it is refused, and at 899, below,
    // it still works.
    this->now += 900;
    EXPECT_EQ(this->Redeem(late).status, 403);
    const std::string inTime = this->Ask();
    this->now += 899;
    // This moves ann to kNew, which is why the next code has to be asked for with kNew's secret.
    EXPECT_EQ(this->Redeem(inTime).status, 200);

    // A look-alike of the nickname reaches its code; the answer names it as its owner did.
    const std::string code = this->Ask(kNew);
    const Answer alike = this->Redeem(code, kThird, "ANN");
    EXPECT_EQ(alike.status, 200);
    EXPECT_EQ(alike.body, R"({"nickname":"ann"})");
}

TYPED_TEST(DbPrivateSaveTest, RequestsThatCannotBeTransfersAreRefused) {
    struct Case {
        const char* what;
        const char* path;
        std::string body;
        std::string secret;
        int status;
    };
    // A redeem that is badly formed, or lacks a proper secret to bind the nickname to, gets 400. A
    // well-formed one for bob, who has no code, gets the same 403 as a wrong code.
    const Case cases[] = {
        {"asking without the owner's secret", "/Private/ann/transfer.json", "", kNew, 403},
        {"asking without a secret", "/Private/ann/transfer.json", "", "", 403},
        {"asking for an unclaimed nickname", "/Private/bob/transfer.json", "", kOld, 403},
        {"asking with a body", "/Private/ann/transfer.json", R"({"x":1})", kOld, 400},
        {"redeeming without a secret", "/Transfer.json", Redeeming("ann", "K7QM2XPR"), "", 400},
        {"redeeming with a malformed secret", "/Transfer.json", Redeeming("ann", "K7QM2XPR"), "ABC",
         400},
        {"redeeming an empty body", "/Transfer.json", "", kNew, 400},
        {"redeeming without a code", "/Transfer.json", R"({"nickname":"ann"})", kNew, 400},
        {"redeeming a code that is a number", "/Transfer.json",
         R"({"nickname":"ann","code":12345678})", kNew, 400},
        {"a nickname without a code", "/Transfer.json", Redeeming("bob", "K7QM2XPR"), kNew, 403},
        {"a POST of another path", "/Users/ann-Data-1.json", "{}", kOld, 405},
    };
    for (const auto& c : cases) {
        const Answer a = this->Call("POST", c.path, c.body, c.secret);
        EXPECT_EQ(a.status, c.status) << c.what << ": " << a.body;
    }
    // The owner still holds it.
    EXPECT_EQ(this->Call("PUT", "/Users/ann-Data-1.json", UserRecord("ann").dump(), kOld).status,
              200);
}

TYPED_TEST(DbPrivateSaveTest, TheDatabaseKeepsOnlyADigestOfACode) {
    const std::string code = this->Ask();
    ASSERT_EQ(code.size(), 8u);
    const std::string everything = this->backend.Everything();
    // Proves that the dump really holds the stored data; on an empty one the two searches below
    // would pass without showing anything.
    ASSERT_NE(everything.find("ann"), std::string::npos);
    EXPECT_EQ(everything.find(code), std::string::npos);
    EXPECT_EQ(everything.find(code.substr(0, 4) + "-" + code.substr(4)), std::string::npos);
}

TYPED_TEST(DbPrivateSaveTest, TwentyWrongCodesFromOneClientMeetTheLimit) {
    const std::string code = this->Ask();
    // Picks a code that is sure to be wrong but well formed, so that it counts as a guess: if the
    // real one starts with 2 all 3s are sent, otherwise all 2s, and the first character differs
    // either way.
    const std::string wrong = code[0] == '2' ? "33333333" : "22222222";
    int refused = 0, limited = 0;
    Answer last;
    // The clock stands still during the loop, so no attempt comes back: the first ten are judged
    // and refused, the other ten are turned away by the limit.
    for (int i = 0; i < 20; ++i) {
        last = this->Redeem(wrong);
        if (last.status == 403) ++refused;
        if (last.status == 429) ++limited;
    }
    EXPECT_EQ(refused, 10);
    EXPECT_EQ(limited, 10);
    EXPECT_EQ(last.body, R"({"error":"Too many attempts; try again in 1 minute"})");
    // The header gives the exact 30 s, while the message rounds up to a whole minute.
    EXPECT_EQ(last.retryAfter, "30");
    // The bucket gives one more attempt every 30 s.
    this->now += 30;
    EXPECT_EQ(this->Redeem(wrong).status, 429);  // the nickname has had ten wrong guesses
}

TYPED_TEST(DbPrivateSaveTest, TenWrongGuessesLockTheNicknameAndSpendItsCode) {
    const std::string code = this->Ask();
    const std::string wrong = code[0] == '2' ? "33333333" : "22222222";
    // Slowly enough that the client's own bucket never runs dry.
    for (int i = 0; i < 10; ++i) {
        // One step of 30 s earns back the attempt that the next redeem spends.
        this->now += 30;
        EXPECT_EQ(this->Redeem(wrong).status, 403) << i;
    }
    this->now += 30;
    // The right code is now 330 s old, well within its 900 s, so it is the lock that turns it away
    // and not its age.
    const Answer locked = this->Redeem(code);
    EXPECT_EQ(locked.status, 429);
    // The lock began with the tenth wrong guess, one 30 s step ago, so 870 s remain; that is 14.5
    // minutes, which the message rounds up to 15.
    EXPECT_EQ(locked.retryAfter, std::to_string(900 - 30));
    EXPECT_EQ(locked.body, R"({"error":"Too many attempts; try again in 15 minutes"})");
    // A new code does not lift the lock.
    const std::string fresh = this->Ask();
    EXPECT_EQ(this->Redeem(fresh).status, 429);

    // Once it ends, the spent code stays spent and the new one works.
    this->now += 900;
    EXPECT_EQ(this->Redeem(code).status, 403);
    // The code in fresh is by now exactly 900 s old and has run out too, so another is needed.
    // That it works also shows that the one refused guess after the lock did not start a new lock.
    const std::string after = this->Ask();
    EXPECT_EQ(this->Redeem(after).status, 200);
}

TEST(DbTransferCodes, CodesAreFreshAndUseTheWholeAlphabet) {
    std::set<std::string> codes;
    // A character gets an entry only when it is drawn, so the size of this map tells how many
    // different ones turned up.
    std::map<char, int> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string code = TransferCodes::NewCode();
        ASSERT_EQ(NormaliseTransferCode(code), code);
        codes.insert(code);
        for (char c : code) ++seen[c];
    }
    // With 31 characters in 8 places there are about 850 billion codes, so a repeat among 1,000
    // has a chance of less than one in a million.
    EXPECT_EQ(codes.size(), 1000u);
    // 8,000 characters over 31: about 258 each (a standard deviation of 16). A character left
    // out, or drawn twice as often, falls far outside.
    ASSERT_EQ(seen.size(), kTransferAlphabet.size());
    for (const auto& [c, n] : seen) {
        // 180 and 340 lie about five standard deviations to either side of 258, so a fair
        // generator practically stays between them.
        EXPECT_GT(n, 180) << c;
        EXPECT_LT(n, 340) << c;
    }
}

// Servers side by side on one database agree on codes and on the wrong guesses against them.
TEST(DbPrivateSavePostgresTest, ServersSharingADatabaseShareCodesAndLocks) {
    PostgresBackend backend;
    auto first = backend.Open();
    // Connects to the database the first store has opened, so the two stores share nothing but its
    // rows.
    auto second = std::make_unique<PostgresStore>(backend.DbArgument());
    std::atomic<std::int64_t> now{1'800'000'000};
    DbServerOptions options = TestOptions();
    // Both servers read the same clock, so they agree on the age of a code and on the end of a
    // lock.
    options.privateSaves.clock = [&now] { return now.load(); };
    RunningServer a(*first, options), b(*second, options);

    ASSERT_EQ(Send(a, "PUT", "/Users/ann-Data-1.json", UserRecord("ann").dump(), kOld).status, 200);
    ASSERT_EQ(Send(b, "PUT", "/Private/ann/save.json", kSave, kOld).status, 200);
    Answer asked = Send(a, "POST", "/Private/ann/transfer.json", "", kOld);
    ASSERT_EQ(asked.status, 200);
    const std::string code = Json::parse(asked.body).at("code");
    // The code was asked for on one server and is spent on the other; the next line shows that the
    // first knows it is spent.
    EXPECT_EQ(Send(b, "POST", "/Transfer.json", Redeeming("ann", code), kNew).status, 200);
    EXPECT_EQ(Send(a, "POST", "/Transfer.json", Redeeming("ann", code), kThird).status, 403);
    EXPECT_EQ(Send(a, "GET", "/Private/ann/save.json", "", kNew).body, kSave);
    EXPECT_EQ(Send(a, "GET", "/Private/ann/save.json", "", kOld).status, 403);

    // Five wrong guesses on each server are ten against the nickname.
    asked = Send(b, "POST", "/Private/ann/transfer.json", "", kNew);
    ASSERT_EQ(asked.status, 200);
    const std::string next = Json::parse(asked.body).at("code");
    const std::string wrong = next[0] == '2' ? "33333333" : "22222222";
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(
            Send(i % 2 ? a : b, "POST", "/Transfer.json", Redeeming("ann", wrong), kOld).status,
            403)
            << i;
    // Each server has handled six redeems so far, fewer than the ten its client limit allows, so
    // this 429 comes from the guesses counted together in the database.
    EXPECT_EQ(Send(a, "POST", "/Transfer.json", Redeeming("ann", next), kOld).status, 429);
    EXPECT_EQ(Send(b, "POST", "/Transfer.json", Redeeming("ann", next), kOld).status, 429);
    // The lock stops redeeming, not the owner's use of its save.
    EXPECT_EQ(Send(b, "GET", "/Private/ann/save.json", "", kNew).body, kSave);

    // One code redeemed by many installs at once, on both servers: exactly one gets it.
    now += 900;
    // The 900 s have ended the lock and, at one attempt per 30 s, refilled each server's client
    // limit, so the four racers on each are all judged on the code.
    asked = Send(a, "POST", "/Private/ann/transfer.json", "", kNew);
    ASSERT_EQ(asked.status, 200);
    const std::string raced = Json::parse(asked.body).at("code");
    std::atomic<int> moved{0}, refused{0}, winner{-1};
    std::atomic<bool> go{false};
    std::vector<std::thread> racers;
    for (int t = 0; t < 8; ++t)
        racers.emplace_back([&, t] {
            char secret[33];
            // The secret follows from the thread's number, so the winner's can be built again
            // after the race from that number alone.
            std::snprintf(secret, sizeof secret, "%032x", t + 1);
            while (!go) std::this_thread::yield();
            const Answer r =
                Send(t % 2 ? a : b, "POST", "/Transfer.json", Redeeming("ann", raced), secret);
            if (r.status == 200) {
                ++moved;
                winner = t;
            }
            if (r.status == 403) ++refused;
        });
    go = true;
    for (auto& r : racers) r.join();
    EXPECT_EQ(moved, 1);
    // 1 and 7 account for all eight racers, so one that met a limit or got no answer would fail
    // the test.
    EXPECT_EQ(refused, 7);
    char won[33];
    std::snprintf(won, sizeof won, "%032x", winner.load() + 1);
    EXPECT_EQ(Send(a, "GET", "/Private/ann/save.json", "", won).body, kSave);
    // The install that asked for the code has lost the save, and the server it did not ask knows
    // that too.
    EXPECT_EQ(Send(b, "GET", "/Private/ann/save.json", "", kNew).status, 403);
}

}  // namespace
}  // namespace qv::db::test

#include <gtest/gtest.h>

#include <string>

#include "DbTestSupport.h"
#include "OwnershipGuard.h"

namespace qv::db::test {
namespace {

template <typename Backend>
class DbOwnershipTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store = backend.Open();
        server = std::make_unique<RunningServer>(*store, TestOptions());
    }
    int Put(const std::string& path, const Json& body, const std::string& secret) {
        httplib::Headers headers;
        if (!secret.empty()) headers.emplace("X-Quorvane-Install", secret);
        auto res = server->Client().Put(path.c_str(), headers, body.dump(), "application/json");
        return res ? res->status : -1;
    }
    std::string Get(const std::string& path) {
        auto res = server->Client().Get(path.c_str());
        return res ? res->body : "no answer";
    }

    Backend backend;
    std::unique_ptr<JsonStore> store;
    std::unique_ptr<RunningServer> server;
};

using Backends = ::testing::Types<SqliteBackend, PostgresBackend>;
TYPED_TEST_SUITE(DbOwnershipTest, Backends, BackendNames);

const std::string kMine = "0123456789abcdef0123456789abcdef";
const std::string kTheirs = "fedcba9876543210fedcba9876543210";

TYPED_TEST(DbOwnershipTest, FirstWriteClaimsTheNicknameForItsInstall) {
    ASSERT_EQ(this->Put("/Users/Deniz-Data-1.json", UserRecord("Deniz", 1), kMine), 200);
    const std::string stored = this->Get("/Users/Deniz-Data-1.json");

    // Another install, or none, cannot touch any record of the nickname.
    EXPECT_EQ(this->Put("/Users/Deniz-Data-1.json", UserRecord("Deniz", 9), kTheirs), 403);
    EXPECT_EQ(this->Put("/Users/Deniz-Data-1.json", nullptr, kTheirs), 403);
    EXPECT_EQ(this->Put("/Users/Deniz-Data-2.json", UserRecord("Deniz", 9), kTheirs), 403);
    EXPECT_EQ(this->Put("/Users/Deniz-Data-1.json", UserRecord("Deniz", 9), ""), 403);
    EXPECT_EQ(this->Get("/Users/Deniz-Data-1.json"), stored);
    EXPECT_EQ(this->Get("/Users/Deniz-Data-2.json"), "null");

    // The owner writes later launches, and others still claim their own nicknames.
    EXPECT_EQ(this->Put("/Users/Deniz-Data-2.json", UserRecord("Deniz", 2), kMine), 200);
    EXPECT_EQ(this->Put("/Users/Ece-Data-1.json", UserRecord("Ece", 1), kTheirs), 200);
    EXPECT_EQ(this->Put("/Users/Ece-Data-1.json", UserRecord("Ece", 1), kMine), 403);
    // Without a secret a record is written but claims nothing; the first install to send one
    // claims it.
    EXPECT_EQ(this->Put("/Users/Free-Data-1.json", UserRecord("Free", 1), ""), 200);
    EXPECT_EQ(this->Put("/Users/Free-Data-1.json", UserRecord("Free", 2), kTheirs), 200);
    EXPECT_EQ(this->Put("/Users/Free-Data-1.json", UserRecord("Free", 3), kMine), 403);
}

// Names a reader takes for the claimed one belong to the same install.
TYPED_TEST(DbOwnershipTest, LookAlikesOfAClaimedNicknameBelongToItsInstall) {
    ASSERT_EQ(this->Put("/Users/ann-Data-1.json", UserRecord("ann", 1), kMine), 200);
    ASSERT_EQ(this->Put("/Users/Jos%C3%A9-Data-1.json", UserRecord("Jos\xC3\xA9", 1), kMine), 200);
    struct LookAlike {
        const char* what;
        std::string segment;  // percent-encoded
        std::string name;
        int status;  // for another install
    };
    const LookAlike cases[] = {
        {"capital", "Ann", "Ann", 403},
        {"all capitals", "ANN", "ANN", 403},
        {"Cyrillic a", "%D0%B0nn", "\xD0\xB0nn", 403},
        {"zero-width space", "ann%E2%80%8B", "ann\xE2\x80\x8B", 403},
        {"trailing space", "ann%20", "ann ", 403},
        {"no-break space", "ann%C2%A0", "ann\xC2\xA0", 403},
        {"fullwidth", "%EF%BD%81%EF%BD%8E%EF%BD%8E", "\xEF\xBD\x81\xEF\xBD\x8E\xEF\xBD\x8E", 403},
        {"right-to-left override", "%E2%80%AEnna", "\xE2\x80\xAEnna", 400},
        {"decomposed accent", "Jose%CC%81", "Jose\xCC\x81", 403},
    };
    for (const LookAlike& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = "/Users/" + c.segment + "-Data-1.json";
        EXPECT_EQ(this->Put(path, UserRecord(c.name, 1), kTheirs), c.status);
        EXPECT_EQ(this->Put(path, UserRecord(c.name, 1), ""), c.status);
        // The owner may write under any spelling of its nickname.
        if (c.status == 403) {
            EXPECT_EQ(this->Get(path), "null");
            EXPECT_EQ(this->Put(path, UserRecord(c.name, 2), kMine), 200);
        }
    }
    // A different name is still free, and a name of spaces only is its own.
    EXPECT_EQ(this->Put("/Users/anna-Data-1.json", UserRecord("anna", 1), kTheirs), 200);
    EXPECT_EQ(this->Put("/Users/%20%20-Data-1.json", UserRecord("  ", 1), kMine), 200);
    EXPECT_EQ(this->Put("/Users/%20-Data-1.json", UserRecord(" ", 1), kTheirs), 200);
}

TYPED_TEST(DbOwnershipTest, OnlyASaltedDigestOfTheSecretIsKept) {
    ASSERT_EQ(this->Put("/Users/Deniz-Data-1.json", UserRecord("Deniz", 1), kMine), 200);
    ASSERT_EQ(this->Put("/Users/Ece-Data-1.json", UserRecord("Ece", 1), kMine), 200);
    const auto deniz = this->store->StoredOwner("Deniz");
    const auto ece = this->store->StoredOwner("Ece");
    ASSERT_TRUE(deniz && ece);
    const OwnershipGuard guard;
    EXPECT_TRUE(guard.Matches(*deniz, kMine));
    EXPECT_FALSE(guard.Matches(*deniz, kTheirs));
    EXPECT_EQ(deniz->digest.size(), 64u);
    // Salted: the same secret leaves different digests.
    EXPECT_NE(deniz->salt, ece->salt);
    EXPECT_NE(deniz->digest, ece->digest);
    // Nowhere in what the backend holds, including the SQLite log, is the secret.
    const std::string everything = this->backend.Everything();
    ASSERT_NE(everything.find("Deniz"), std::string::npos);
    EXPECT_EQ(everything.find(kMine), std::string::npos);
}

// A database from before look-alikes were folded together may hold claims of a nickname and
// of its skeleton by different installs: each keeps its own, and other spellings go to the
// skeleton's.
TEST(PostgresOwnershipTest, OldClaimsOfANicknameAndItsSkeletonEachKeepTheirOwner) {
    PostgresBackend backend;
    auto store = backend.Open();
    const OwnershipGuard guard;
    const OwnerHash mine = guard.Seal(kMine), theirs = guard.Seal(kTheirs);
    std::string error;
    ASSERT_TRUE(SharedCluster().Exec(
        "qvtest",
        "INSERT INTO qv_owners (nickname, salt, digest) VALUES ('Ann', '" + mine.salt + "', '" +
            mine.digest + "'), ('ann', '" + theirs.salt + "', '" + theirs.digest + "')",
        error))
        << error;
    RunningServer server(*store, TestOptions());
    struct Case {
        const char* name;
        const std::string& secret;
        int status;
    };
    const Case cases[] = {
        {"Ann", kMine, 200}, {"Ann", kTheirs, 403}, {"ann", kTheirs, 200},
        {"ann", kMine, 403}, {"ANN", kTheirs, 200}, {"ANN", kMine, 403},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (&c.secret == &kMine ? " mine" : " theirs"));
        const std::string path = std::string("/Users/") + c.name + "-Data-1.json";
        auto res = server.Client().Put(path.c_str(), {{"X-Quorvane-Install", c.secret}},
                                       UserRecord(c.name, 1).dump(), "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
    }
}

}  // namespace
}  // namespace qv::db::test

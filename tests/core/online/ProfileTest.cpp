/*
 * Checks the player profile's traffic with the database from two sides. The first half plays
 * scenario files through the runner and inspects the request lists they dump, so paths, order and
 * record contents are compared as data. The second half builds a host around a fake client, fills
 * in the form and steps frames by hand. There a request waits until a later frame hands out its
 * answer, and tests change the server's behaviour in that gap, so the number of frames between
 * calls matters. Registration is a GET for the nickname, a PUT of the record, then the game scene.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/scenario/ScenarioRunner.h"
#include "online/Data.h"
#include "online/Leaderboard.h"
#include "platform/GameHost.h"
#include "platform/InputField.h"
#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "platform/RestClient.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/headless/FakeRestClient.h"
#include "platform/headless/HeadlessBackend.h"
#include "scenes/CountryPicker.h"
#include "scenes/Install.h"
#include "support/SandboxScene.h"

namespace qv {
namespace {

using Json = nlohmann::ordered_json;

// The order counts as well as the names: ExpectRecord compares the whole list with the keys as
// they were sent. That works because Json is the ordered variant; the plain json type would sort
// the keys and hide a change of order.
const std::vector<std::string> kMembers = {
    "userName",           "userCountry",       "userScore",      "userFirstLogin",
    "userLastLogin",      "userLevel",         "userMergeLevel", "userTimerSave",
    "userTodayTimerSave", "countryRegionSave", "totalAdsNumber"};

// The request lists a scenario file dumps, one per {"dump": "requests"}, after checking that
// it passed.
std::vector<Json> DumpedRequests(const std::string& name) {
    std::ostringstream out, err;
    // A failed scenario is reported with the runner's error text but does not stop here, so the
    // caller may get fewer lists than it expects. Callers therefore assert the number of lists
    // before they index into them.
    const int code =
        ScenarioRunner().Run(std::string(QV_SOURCE_DIR) + "/tests/scenarios/" + name, out, err);
    EXPECT_EQ(code, ScenarioRunner::kPassed) << err.str();
    std::vector<Json> lists;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        // Exceptions are off, so a line of output that is not JSON gives a discarded value, fails
        // the object test and is skipped.
        Json j = Json::parse(line, nullptr, false);
        if (j.is_object() && j.contains("requests")) lists.push_back(j["requests"]);
    }
    return lists;
}

// A PUT body is a whole User record: every member, in order, texts and numbers.
void ExpectRecord(const Json& body) {
    // A fatal assertion leaves only this helper; the calling test goes on with its next check.
    ASSERT_TRUE(body.is_object()) << body.dump();
    std::vector<std::string> keys;
    for (const auto& [k, v] : body.items()) {
        keys.push_back(k);
        // Three members travel as whole numbers and the other eight as text, the score among them:
        // 300 must arrive as "300".
        const bool number = k == "userLevel" || k == "userMergeLevel" || k == "totalAdsNumber";
        EXPECT_TRUE(number ? v.is_number_integer() : v.is_string()) << k << " " << v.dump();
    }
    EXPECT_EQ(keys, kMembers);
}

int Count(const Json& requests, const std::string& method) {
    int n = 0;
    for (const Json& r : requests) n += r["method"] == method ? 1 : 0;
    return n;
}

TEST(ProfileScenarios, RegistrationIsOneGetAndOnePutThenEachLaunchOnePut) {
    const auto lists = DumpedRequests("profile_register.jsonl");
    // One list for each launch in the scenario. The number at the end of a record's path is the
    // launch number, so the second launch writes a new record beside the first.
    ASSERT_EQ(lists.size(), 2u);
    const Json& first = lists[0];
    ASSERT_EQ(first.size(), 2u) << first.dump();
    EXPECT_EQ(first[0]["method"], "GET");
    EXPECT_EQ(first[0]["path"], "Users/ann-Data-1.json");
    EXPECT_EQ(first[1]["method"], "PUT");
    EXPECT_EQ(first[1]["path"], "Users/ann-Data-1.json");
    ExpectRecord(first[1]["body"]);
    EXPECT_EQ(first[1]["body"]["userName"], "ann");
    EXPECT_EQ(first[1]["body"]["userCountry"], "Iceland");
    EXPECT_EQ(first[1]["body"]["userFirstLogin"], "12/23/2026 10:00:00");

    // The later launch: one PUT, carrying the play time of the launch before.
    const Json& later = lists[1];
    ASSERT_EQ(later.size(), 1u) << later.dump();
    EXPECT_EQ(later[0]["method"], "PUT");
    EXPECT_EQ(later[0]["path"], "Users/ann-Data-2.json");
    ExpectRecord(later[0]["body"]);
    // The parts are not padded with zeros: 75 seconds of play is 0:1:15. The first login keeps the
    // first launch's date while the last login moves on.
    EXPECT_EQ(later[0]["body"]["userTodayTimerSave"], "0:1:15");
    EXPECT_EQ(later[0]["body"]["userLastLogin"], "12/24/2026 09:30:00");
    EXPECT_EQ(later[0]["body"]["userFirstLogin"], "12/23/2026 10:00:00");
    EXPECT_EQ(later[0]["body"]["userScore"], "300");
    EXPECT_EQ(later[0]["body"]["userLevel"], 1);
}

TEST(ProfileScenarios, TakenOrUnreadableNicknamesWriteNothing) {
    const auto lists = DumpedRequests("profile_taken.jsonl");
    ASSERT_EQ(lists.size(), 1u);
    // Both attempts end after their GET. A PUT to a taken name would replace the record already
    // stored there.
    EXPECT_EQ(Count(lists[0], "GET"), 2);
    EXPECT_EQ(Count(lists[0], "PUT"), 0);
}

TEST(ProfileScenarios, OfflineLaterLaunchStillSendsItsRecord) {
    const auto lists = DumpedRequests("profile_offline.jsonl");
    ASSERT_EQ(lists.size(), 2u);
    // The first launch leaves no request at all, yet the next one still counts as launch 2 and
    // sends a full record without asking for the nickname again.
    EXPECT_TRUE(lists[0].empty()) << lists[0].dump();
    ASSERT_EQ(lists[1].size(), 1u);
    EXPECT_EQ(lists[1][0]["path"], "Users/cy-Data-2.json");
    ExpectRecord(lists[1][0]["body"]);
    EXPECT_EQ(lists[1][0]["body"]["userScore"], "987654321");
    // Twenty minutes exactly, with the seconds written as a single 0.
    EXPECT_EQ(lists[1][0]["body"]["userTodayTimerSave"], "0:20:0");
    EXPECT_EQ(lists[1][0]["body"]["totalAdsNumber"], 6);
}

TEST(ProfileScenarios, TheScoreExchangeAsksTenTimes) {
    const auto lists = DumpedRequests("profile_score.jsonl");
    ASSERT_EQ(lists.size(), 4u);
    // A low score: ten GETs, then ten PUTs of 500, each from its own answer.
    const int puts[] = {10, 0, 10, 0};
    for (std::size_t i = 0; i < lists.size(); ++i) {
        // The ten GETs go out whatever the score is; only the PUTs depend on what comes back. The
        // assertion on four lists above keeps i inside puts.
        EXPECT_EQ(Count(lists[i], "GET"), 10) << i;
        EXPECT_EQ(Count(lists[i], "PUT"), puts[i]) << i;
        for (const Json& r : lists[i]) {
            EXPECT_EQ(r["path"], "Leaderboard/1.json");
            // GET entries are checked for their path only, as they carry no record.
            if (r["method"] != "PUT") continue;
            ExpectRecord(r["body"]);
            EXPECT_EQ(r["body"]["userScore"], "500");
        }
    }
}

TEST(ProfileScenarios, LeaderboardRecordsLieBelowTheBase) {
    const auto lists = DumpedRequests("profile_leaderboard.jsonl");
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].size(), 2u);
    // The same form of name as a profile record but without the Users part in front, so the two
    // sets of records cannot overwrite each other.
    EXPECT_EQ(lists[0][0]["path"], "dan-Data-1.json");
    EXPECT_EQ(lists[0][1]["path"], "dan-Data-1.json");
    ExpectRecord(lists[0][1]["body"]);
    // The country is empty here, but the member must still be present, since ExpectRecord wants
    // the full list.
    EXPECT_EQ(lists[0][1]["body"]["userCountry"], "");
}

TEST(ProfileScenarios, TheLaunchCountStopsAtItsLimitAndTheNicknameStaysOneSegment) {
    const auto lists = DumpedRequests("profile_launch_count.jsonl");
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].size(), 1u);
    // The nickname behind this path is "../a b/?#%". Its slashes are escaped as %2F, so it cannot
    // climb out of Users or add a level. The number is the largest 32-bit int, which one more
    // launch would overflow.
    EXPECT_EQ(lists[0][0]["path"], "Users/..%2Fa%20b%2F%3F%23%25-Data-2147483647.json");
}

TEST(ProfileScenarios, NicknamesTheDatabaseCannotHoldSendNothing) {
    const auto lists = DumpedRequests("profile_nickname_characters.jsonl");
    ASSERT_EQ(lists.size(), 2u);
    // The first list shows a refusal before any request; the second shows a name with a space, a
    // question mark and a percent sign being escaped and registered, while the tilde goes through
    // as it is.
    EXPECT_TRUE(lists[0].empty()) << lists[0].dump();
    ASSERT_EQ(lists[1].size(), 2u) << lists[1].dump();
    EXPECT_EQ(lists[1][0]["path"], "Users/a%20b%3F%25~-Data-1.json");
}

// The lost answer's registration is sent again and taken; another install's nickname is
// refused on the nickname test alone.
TEST(ProfileScenarios, ALostRegistrationAnswerIsSentAgain) {
    const auto lists = DumpedRequests("profile_lost_answer.jsonl");
    ASSERT_EQ(lists.size(), 2u);
    std::vector<std::string> methods;
    for (const Json& r : lists[0]) {
        methods.push_back(r["method"]);
        EXPECT_EQ(r["path"], "Users/gus-Data-1.json");
    }
    // The second GET finds the record that the first PUT left behind, and the registration must
    // still go on to a second PUT rather than call the name taken.
    EXPECT_EQ(methods, (std::vector<std::string>{"GET", "PUT", "GET", "PUT"}));
    EXPECT_EQ(Count(lists[1], "GET"), 1);
    EXPECT_EQ(Count(lists[1], "PUT"), 0);
}

// --- the profile scene with the headless backend ---

struct Profile {
    // Declared before the host, which is built from its services, so it is made first and
    // destroyed last.
    HeadlessBackend backend;
    GameHost host{{}, backend.services(), testing::InstallGameAndSandbox};

    explicit Profile(const std::function<void(PrefStore&)>& save = {}) {
        backend.Attach(host);
        host.log().SetEcho(false);
        // The sandbox scene comes up first so that the save callback can fill the store before the
        // profile scene starts and reads it.
        host.Start("sandbox");
        if (save) save(host.prefs());
        Restart("profile");
    }
    void Restart(const std::string& scene) {
        host.Restart(scene);
        // This frame counts towards elapsed time: a test that then runs 119 frames has run 120 in
        // the scene.
        host.Frame(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) host.Frame(kFrame);
    }
    Scene& scene() { return *host.engine().scene(); }
    // Looked up on every call, because a restart or a finished registration replaces the scene and
    // a kept reference would dangle.
    Data& data() { return *scene().FindComponent<Data>(); }
    std::string Status() { return data().statusText->text; }
    bool Busy() { return data().loadingbar->activeInHierarchy(); }
    void Fill(const std::string& name, const std::string& country) {
        data().nameText->SetText(name);
        scene().FindComponent<CountryPicker>()->Pick(country);
    }
    static constexpr float kFrame = 1.0f / 60.0f;
};

// A registration the server refuses, or that gets no answer, leaves the player on the
// screen with the reason; once it goes through, the game begins.
TEST(ProfileRegistration, WaitsForTheServersAnswer) {
    struct Case {
        int serverError;  // the answer to the PUT
        const char* status;
    };
    const Case cases[] = {
        {403, "Please enter another username"},
        {400, "Please enter another username"},
        {503, "Please check the internet connection"},
        {429, "Too many attempts, try again in a moment"},
    };
    for (const Case& c : cases) {
        Profile p;
        p.Fill("ann", "Peru");
        p.data().OnSubmit();
        p.host.Frame(Profile::kFrame);  // the GET is answered, the PUT goes out
        ASSERT_EQ(p.backend.rest.Pending(), 1u);
        // Set only now, with the nickname's GET already answered, so that the error meets the PUT
        // alone.
        p.backend.rest.serverError = c.serverError;
        p.Frames(3);
        EXPECT_EQ(p.scene().name(), "profile") << c.serverError;
        EXPECT_EQ(p.Status(), c.status) << c.serverError;
        EXPECT_FALSE(p.Busy()) << c.serverError;
        // The name is saved only once the server has taken the record; saved earlier, a refused
        // player would look registered.
        EXPECT_EQ(p.host.prefs().GetString("playerName"), "") << c.serverError;

        // The server takes it the next time.
        p.backend.rest.serverError = 0;
        // The form is not filled again: the same scene is still up and holds the name and country.
        p.data().OnSubmit();
        p.Frames(3);
        EXPECT_EQ(p.scene().name(), "game") << c.serverError;
        EXPECT_EQ(p.host.prefs().GetString("playerName"), "ann");
    }
}

// A platform that names its database (a web page does) wins over the built-in address.
TEST(ProfileRegistration, TheDeployedDatabaseWinsOverTheBuiltInOne) {
    for (const std::string deployed : {"", "https://db.example/"}) {
        HeadlessBackend backend;
        // Must come before the host starts the scene, as Data settles on its address while
        // starting.
        backend.rest.SetDeployedAddress(deployed);
        GameHost host{{}, backend.services(), InstallQuorvane};
        backend.Attach(host);
        host.log().SetEcho(false);
        host.Start("profile");
        host.Frame(Profile::kFrame);
        const std::string expected = deployed.empty() ? "http://127.0.0.1:8787/" : deployed;
        // Data's own link and the client's address are both checked, since requests would go
        // astray if the two differed.
        EXPECT_EQ(host.engine().scene()->FindComponent<Data>()->firebaseLink, expected);
        EXPECT_EQ(backend.rest.BaseAddress(), expected);
    }
}

TEST(ProfileRegistration, NoAnswerToThePutSaysCheckTheConnection) {
    Profile p;
    p.Fill("ann", "Peru");
    p.data().OnSubmit();
    // The GET is out; the line goes down before the PUT that follows its answer.
    p.backend.rest.reachable = false;
    p.Frames(3);
    // A PUT as the last request proves that the GET was still answered, so the failure under test
    // is the second one.
    ASSERT_EQ(p.backend.rest.requests.back().method, "PUT");
    EXPECT_EQ(p.scene().name(), "profile");
    EXPECT_EQ(p.Status(), "Please check the internet connection");
    EXPECT_FALSE(p.Busy());
    EXPECT_EQ(p.host.prefs().GetString("playerName"), "");
    // Nothing was stored, so the name stays free for another try.
    EXPECT_EQ(p.backend.rest.Dump(), "{}");
}

// A stand-in server that answers every GET with the same body.
class Answering final : public RestClient {
  public:
    std::string body;
    // With 200 as the default, each answer looks like a success by its status, and only the body
    // can give it away.
    int status = 200;
    int puts = 0;
    void Put(const std::string&, const std::string&, Callback done) override {
        ++puts;
        queue_.push_back(std::move(done));
    }
    void Get(const std::string&, Callback done) override { queue_.push_back(std::move(done)); }
    void Post(const std::string&, const std::string&, Callback done) override {
        queue_.push_back(std::move(done));
    }
    void Poll() override {
        // The queue is emptied into a local one first. A callback may send a new request, which
        // would otherwise grow the vector during the loop; this way it waits for the next poll.
        std::vector<Callback> q;
        q.swap(queue_);
        for (auto& done : q)
            if (done) done({status >= 200 && status < 300, status, body});
    }

  private:
    std::vector<Callback> queue_;
};

TEST(ProfileRegistration, HostileAnswersChangeNothing) {
    // In turn: text that is not JSON, JSON of the wrong shape, a member of the wrong type,
    // brackets nested 100,000 deep, which could exhaust the stack of a recursive parser, and a
    // null behind two million spaces. The last is valid JSON but must not pass as a free nickname.
    const std::string cases[] = {
        "<html>502 Bad Gateway</html>",
        "[1,2,3]",
        R"({"userName":7})",
        std::string(100000, '[') + std::string(100000, ']'),
        std::string(2'000'000, ' ') + "null",
    };
    for (const std::string& body : cases) {
        Answering server;
        server.body = body;
        HeadlessBackend backend;
        BackendServices services = backend.services();
        // The client is swapped before the host is built from these services. The server is
        // declared ahead of the host and so outlives it.
        services.rest = &server;
        GameHost host({}, services, InstallQuorvane);
        backend.Attach(host);
        host.log().SetEcho(false);
        host.Start("profile");
        host.Frame(Profile::kFrame);
        Data& data = *host.engine().scene()->FindComponent<Data>();
        data.nameText->SetText("ann");
        host.engine().scene()->FindComponent<CountryPicker>()->Pick("Peru");
        data.OnSubmit();
        // Both kinds of GET are sent, so each body is read by the nickname test and by the score
        // exchange; neither may answer with a PUT.
        data.OnGetScore();
        for (int i = 0; i < 3; ++i) host.Frame(Profile::kFrame);
        // Only the start of the body goes into a failure message, as some of them run to
        // megabytes.
        EXPECT_EQ(server.puts, 0) << body.substr(0, 40);
        EXPECT_EQ(host.engine().scene()->name(), "profile");
        EXPECT_EQ(data.nameText->text, "ann");
        // Whatever answered was not the database: the player may try again.
        EXPECT_FALSE(data.loadingbar->activeInHierarchy());
        EXPECT_EQ(data.statusText->text, "Please check the internet connection");
    }
}

// Every way the nickname test can fail ends the wait with a reason, and a later send, once
// the database answers, registers.
TEST(ProfileRegistration, AFailedNicknameTestSaysWhyAndLetsThePlayerSendAgain) {
    struct Case {
        const char* what;
        std::function<void(FakeRestClient&)> breakIt;
        const char* status;
    };
    // The fault is in place before the submit, so it hits the GET. That changes what a 400 means:
    // for the PUT it asks for another username, but here it says nothing about the name and is
    // reported as a connection problem.
    const Case cases[] = {
        {"down", [](FakeRestClient& r) { r.serverDown = true; },
         "Please check the internet connection"},
        {"error", [](FakeRestClient& r) { r.serverError = 500; },
         "Please check the internet connection"},
        {"refused path", [](FakeRestClient& r) { r.serverError = 400; },
         "Please check the internet connection"},
        {"limited", [](FakeRestClient& r) { r.serverError = 429; },
         "Too many attempts, try again in a moment"},
    };
    for (const Case& c : cases) {
        Profile p;
        p.Fill("ann", "Peru");
        c.breakIt(p.backend.rest);
        p.data().OnSubmit();
        // The wait must show as soon as the form is submitted, before any frame; otherwise the
        // check below that it has ended would prove nothing.
        ASSERT_TRUE(p.Busy());
        p.Frames(2);
        EXPECT_EQ(p.Status(), c.status) << c.what;
        EXPECT_FALSE(p.Busy()) << c.what;
        EXPECT_EQ(p.scene().name(), "profile") << c.what;

        // Each case breaks one of these two switches; clearing both repairs any of them.
        p.backend.rest.serverDown = false;
        p.backend.rest.serverError = 0;
        p.data().OnSubmit();
        p.Frames(3);
        EXPECT_EQ(p.scene().name(), "game") << c.what;
    }
}

// Refused at once, with no request, exactly where the database would refuse the path; taken
// on to the nickname test wherever it would not.
TEST(ProfileRegistration, NicknamesTheDatabaseCannotHoldAreRefusedBeforeAnyRequest) {
    // The literal with \x01 is split because a following b would be read as another hex digit. The
    // one with a zero byte needs its length given, or it would end after the a. The last entry is
    // not valid UTF-8.
    const std::string refused[] = {"a.b",
                                   "a/b",
                                   "#1",
                                   "$",
                                   "[x",
                                   "y]",
                                   "a\x01"
                                   "b",
                                   "\x7f",
                                   "..a",
                                   std::string("a\0b", 3),
                                   "\xff\xfe"};
    for (const std::string& name : refused) {
        Profile p;
        p.Fill(name, "Peru");
        p.data().OnSubmit();
        // Read before any frame has run: the refusal comes from the submit call itself, not from
        // an answer.
        EXPECT_EQ(p.Status(), "A nickname cannot contain . / # $ [ ] or control characters")
            << name;
        EXPECT_FALSE(p.Busy()) << name;
        // Two more frames would bring out a request that was merely delayed.
        p.Frames(2);
        EXPECT_TRUE(p.backend.rest.requests.empty()) << name;
        // The path check must agree with the form for both kinds of record, so neither component
        // can send what the other refuses.
        EXPECT_FALSE(ProfileSync::PathTaken(Data::RecordPath(name, 1))) << name;
        EXPECT_FALSE(ProfileSync::PathTaken(Leaderboard::RecordPath(name, 1))) << name;
    }
    // Odd but allowed: spaces alone, characters that need escaping in a path, and letters outside
    // ASCII in UTF-8.
    const std::string taken[] = {"a b", "?", "100%", "~_-", "  ", "\xC3\x9Cml\xC3\xA4ut"};
    for (const std::string& name : taken) {
        Profile p;
        p.Fill(name, "Peru");
        p.data().OnSubmit();
        EXPECT_TRUE(p.Busy()) << name;
        ASSERT_EQ(p.backend.rest.requests.size(), 1u) << name;
        EXPECT_EQ(p.backend.rest.requests[0].method, "GET");
        p.Frames(3);
        EXPECT_EQ(p.scene().name(), "game") << name;
        // The name is stored as typed, not in the escaped form used in the path.
        EXPECT_EQ(p.host.prefs().GetString("playerName"), name);
    }
}

// Answers that arrive after their scene has gone find nobody to act on.
TEST(ProfileRegistration, LateAnswersAfterTheSceneHasGone) {
    Profile p;
    p.data().OnGetScore();
    p.Fill("ann", "Peru");
    p.data().OnSubmit();
    // Ten GETs from the score exchange and one for the nickname, all still unanswered.
    ASSERT_EQ(p.backend.rest.Pending(), 11u);
    // A restart ends the scene before the next poll hands out the answers.
    p.host.Restart("sandbox");
    p.Frames(3);
    EXPECT_EQ(p.scene().name(), "sandbox");
    // The answers were handed out rather than left waiting, so their callbacks had to cope with
    // the scene being gone.
    EXPECT_EQ(p.backend.rest.Pending(), 0u);
    EXPECT_EQ(p.backend.rest.Dump(), "{}");  // no PUT was made for them
}

// Both profile components tell the client where the database is (config line 11), unless
// the host has told it already.
TEST(ProfileRegistration, EitherComponentSetsTheDatabaseAddress) {
    for (const char* scene : {"profile", "leaderboard"}) {
        HeadlessBackend backend;
        GameHost host({}, backend.services(), InstallQuorvane);
        backend.Attach(host);
        host.log().SetEcho(false);
        ASSERT_TRUE(host.Start(scene));
        host.Frame(Profile::kFrame);
        EXPECT_EQ(backend.rest.BaseAddress(), "http://127.0.0.1:8787/") << scene;
    }
    // An address the host gave the client (the browser page's setting) is kept.
    HeadlessBackend backend;
    // Given before the host exists, so the starting scene finds an address already set and must
    // adopt it instead of writing its own.
    backend.rest.SetBaseAddress("https://page.example/db/");
    GameHost host({}, backend.services(), InstallQuorvane);
    backend.Attach(host);
    host.log().SetEcho(false);
    ASSERT_TRUE(host.Start("profile"));
    host.Frame(Profile::kFrame);
    EXPECT_EQ(backend.rest.BaseAddress(), "https://page.example/db/");
    EXPECT_EQ(host.engine().scene()->FindComponent<Data>()->firebaseLink,
              "https://page.example/db/");
}

TEST(ProfileClocks, CountWhileTheProfileSceneIsUp) {
    Profile p([](PrefStore& s) {
        s.SetFloat("timer", 100.0f);
        s.SetFloat("timerToday", 30.0f);
    });
    // With the frame run by the constructor this makes 120 frames, or two seconds. The total goes
    // on from 100 to 102, while today's clock starts again from zero and drops the saved 30.
    p.Frames(119);
    EXPECT_NEAR(p.host.prefs().GetFloat("timer"), 102.0f, 0.05f);
    EXPECT_NEAR(p.host.prefs().GetFloat("timerToday"), 2.0f, 0.05f);
    // 102 seconds is one minute and 42 seconds, written without padding.
    EXPECT_EQ(p.host.prefs().GetString("timerSave"), "0:1:42");
    EXPECT_EQ(p.host.prefs().GetString("todayTimerSave"), "0:0:2");
    EXPECT_EQ(p.host.prefs().GetString("lastDate"), Data::lastDate);
    // The static parts follow today's clock, not the total.
    EXPECT_EQ(Data::hour + ":" + Data::minutes + ":" + Data::seconds, "0:0:2");
}

}  // namespace
}  // namespace qv

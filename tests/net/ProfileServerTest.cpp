// The real client against the real profile server: a first launch registers, a restart
// uploads the next launch's record, and both records are in the server's database, read
// back after the server itself has been restarted on the same database file.
#ifdef QV_DB_PATH

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "PgCluster.h"
#include "online/CloudBackup.h"
#include "online/CodeRedeem.h"
#include "online/Data.h"
#include "online/Leaderboard.h"
#include "online/SaveSnapshot.h"
#include "online/TransferCode.h"
#include "platform/GameHost.h"
#include "platform/GameObject.h"
#include "platform/InputField.h"
#include "platform/Log.h"
#include "platform/PrefFormat.h"
#include "platform/PrefStore.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/TextTable.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/net/CurlRestClient.h"
#include "scenes/CountryPicker.h"
#include "scenes/Install.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// quorvane-db on a free loopback port, with its database in `db`.
class DbProcess {
  public:
    explicit DbProcess(const fs::path& db, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {QV_DB_PATH, "--listen",  "127.0.0.1:0",
                                         "--db",     db.string(), "--quiet"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // A test that dies must not leave its server holding the test runner's output.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execv(QV_DB_PATH, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // "quorvane-db listening on http://127.0.0.1:PORT (...)"
        FILE* f = ::fdopen(out[0], "r");
        char line[512] = {};
        if (f && std::fgets(line, sizeof line, f)) {
            const std::string s = line;
            const auto colon = s.rfind(':', s.find(" ("));
            if (colon != std::string::npos) port_ = std::atoi(s.c_str() + colon + 1);
        }
        if (f) std::fclose(f);
    }
    ~DbProcess() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    int port() const { return port_; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// A free loopback port that nothing listens on.
int DeadPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// Stands between the game and the database and passes everything on; while `loseAnswers`
// is set, a PUT's answer is held back until the client has given up on it (the write
// itself reaches the database).
class LossyProxy {
  public:
    std::atomic<bool> loseAnswers{false};
    std::chrono::milliseconds holdFor{1500};

    explicit LossyProxy(int dbPort) : dbPort_(dbPort) {
        auto forward = [this](const httplib::Request& req, httplib::Response& res) {
            httplib::Client db("127.0.0.1", dbPort_);
            httplib::Headers headers;
            if (req.has_header("X-Quorvane-Install"))
                headers.emplace("X-Quorvane-Install", req.get_header_value("X-Quorvane-Install"));
            auto answer = req.method == "PUT"
                              ? db.Put(req.target.c_str(), headers, req.body, "application/json")
                              : db.Get(req.target.c_str(), headers);
            if (!answer) {
                res.status = 502;
                return;
            }
            if (req.method == "PUT" && loseAnswers) std::this_thread::sleep_for(holdFor);
            res.status = answer->status;
            res.set_content(answer->body, "application/json");
        };
        server_.Get(".*", forward);
        server_.Put(".*", forward);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LossyProxy() {
        server_.stop();
        thread_.join();
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  private:
    int dbPort_;
    int port_ = 0;
    httplib::Server server_;
    std::thread thread_;
};

// The game, headless, but with the desktop's network client and a store file of its own; the
// config's base address points at the test's server.
struct Launcher {
    HeadlessBackend backend;
    CurlRestClient rest;
    std::unique_ptr<GameHost> host;
    std::string base;

    Launcher(const fs::path& store, std::string baseAddress) : base(std::move(baseAddress)) {
        BackendServices services = backend.services();
        services.rest = &rest;
        GameHost::Options o;
        o.storePath = store.string();
        host = std::make_unique<GameHost>(o, services, [this](GameHost& h) {
            InstallQuorvane(h);
            // The base address is config line 11.
            auto config = TextTable::Load(h.resources(), "textFiles/config");
            ASSERT_TRUE(config);
            std::vector<std::string> lines = config->lines();
            ASSERT_GT(lines.size(), 11u);
            lines[11] = base;
            std::string text;
            for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
            h.resources().AddText("textFiles/config", text);
        });
        host->log().SetEcho(false);
    }
    void Start(const std::string& scene = "profile") {
        ASSERT_TRUE(host->Start(scene));
        backend.Attach(*host);
        rest.SetPrefs(&host->prefs());
        // As on the desktop: the network is whether the database last answered.
        host->device().networkReachable = rest.Reachable();
        rest.onReachability = [this](bool answered) { host->device().networkReachable = answered; };
        host->Frame(kFrame);
    }
    // Types a nickname, picks a country and sends.
    void Submit(const std::string& nickname, const std::string& country = "Peru") {
        Data* data = scene().FindComponent<Data>();
        data->nameText->SetText(nickname);
        scene().FindComponent<CountryPicker>()->Pick(country);
        data->OnSubmit();
    }
    Data& data() { return *scene().FindComponent<Data>(); }
    bool Busy() { return data().loadingbar->activeSelf(); }
    // Frames until the busy indicator has gone or the game has begun.
    bool UntilSettled() {
        return Until([this] { return host->engine().loadedSceneName() == "game" || !Busy(); });
    }
    void Restart() {
        host->Quit();
        Start();
    }
    // Frames, with real time passing, until `done` holds or ten seconds have gone.
    bool Until(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            host->Frame(kFrame);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    bool UntilGame() {
        return Until([this] { return host->engine().loadedSceneName() == "game"; });
    }
    Scene& scene() { return *host->engine().scene(); }
    static constexpr float kFrame = 1.0f / 60.0f;
};

int Status(const DbProcess& db, const std::string& path) {
    httplib::Client client("127.0.0.1", db.port());
    auto res = client.Get(path.c_str());
    return res ? res->status : 0;
}

nlohmann::json Fetch(const DbProcess& db, const std::string& path) {
    httplib::Client client("127.0.0.1", db.port());
    auto res = client.Get(path.c_str());
    if (!res || res->status != 200) return nlohmann::json("no answer");
    return nlohmann::json::parse(res->body, nullptr, false);
}

TEST(ProfileServer, RegisterRestartAndFindBothRecords) {
    const fs::path dir =
        fs::temp_directory_path() / ("qv-profile-e2e-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        DbProcess db(dir / "profile.db");
        ASSERT_GT(db.port(), 0);
        Launcher game(dir / "game.prefs", db.Base());
        game.Start();
        Data* data = game.scene().FindComponent<Data>();
        ASSERT_TRUE(data);
        data->nameText->SetText("Ada Lovelace");
        game.scene().FindComponent<CountryPicker>()->Pick("United Kingdom");
        data->OnSubmit();
        ASSERT_TRUE(game.UntilGame()) << "the registration did not reach the game";
        // A little play, then a later launch, which uploads at once.
        for (int i = 0; i < 120; ++i) game.host->Frame(Launcher::kFrame);
        game.Restart();
        ASSERT_TRUE(game.UntilGame());
        // Its upload is not waited for by the game; give it its time here.
        for (int i = 0; i < 200 && game.rest.Open() > 0; ++i) {
            game.host->Frame(Launcher::kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(game.rest.Open(), 0u);
        EXPECT_EQ(game.host->prefs().GetString("playerName"), "Ada Lovelace");

        // Another install cannot take the nickname.
        Launcher other(dir / "other.prefs", db.Base());
        other.Start();
        Data* second = other.scene().FindComponent<Data>();
        second->nameText->SetText("Ada Lovelace");
        other.scene().FindComponent<CountryPicker>()->Pick("France");
        second->OnSubmit();
        EXPECT_TRUE(other.Until([&] { return !second->loadingbar->activeSelf(); }));
        EXPECT_EQ(other.host->engine().loadedSceneName(), "profile");
        EXPECT_EQ(second->statusText->text, "Please enter another username");
    }
    // The server again, on the same database: both records are there, whole.
    DbProcess db(dir / "profile.db");
    ASSERT_GT(db.port(), 0);
    const nlohmann::json first = Fetch(db, "/Users/Ada%20Lovelace-Data-1.json");
    const nlohmann::json later = Fetch(db, "/Users/Ada%20Lovelace-Data-2.json");
    ASSERT_TRUE(first.is_object()) << first.dump();
    ASSERT_TRUE(later.is_object()) << later.dump();
    EXPECT_EQ(first["userName"], "Ada Lovelace");
    EXPECT_EQ(first["userCountry"], "United Kingdom");
    EXPECT_EQ(later["userName"], "Ada Lovelace");
    EXPECT_EQ(later["userScore"], "300");
    EXPECT_EQ(later["userLevel"], 1);
    EXPECT_EQ(later["userTodayTimerSave"], "0:0:2");
    fs::remove_all(dir);
}

// A folder of the test's own, gone at the end.
struct TempDir {
    fs::path path;
    explicit TempDir(const std::string& name)
        : path(fs::temp_directory_path() / ("qv-" + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// The client refuses a nickname exactly where the server would refuse its record's path:
// every byte, in the middle of a nickname, and a few characters beyond ASCII. A refused one
// sends nothing and says which characters.
TEST(ProfileServer, TheClientRefusesTheNicknamesTheServerRefuses) {
    TempDir dir("nick");
    DbProcess db(dir.path / "profile.db");
    ASSERT_GT(db.port(), 0);
    std::vector<std::string> names;
    for (int b = 0; b < 256; ++b) names.push_back(std::string("a") + static_cast<char>(b) + "b");
    for (const char* n : {"\xC3\xA9", "\xE2\x80\x8B", "\xF0\x9F\x90\x8C", "\xC2\x85",
                          "\xEF\xBF\xBF", "\xED\xA0\x80", "\xC0\xAF", ".", ".."})
        names.push_back(n);
    int refused = 0;
    for (const std::string& name : names) {
        for (const std::string& path :
             {Data::RecordPath(name, 1), Leaderboard::RecordPath(name, 1)}) {
            const int status = Status(db, "/" + path);
            ASSERT_TRUE(status == 200 || status == 400) << status << " " << path;
            EXPECT_EQ(ProfileSync::PathTaken(path), status == 200) << path;
            refused += status == 400 ? 1 : 0;
        }
    }
    EXPECT_GT(refused, 2 * (6 + 33 + 128));  // the six, the controls and the lone high bytes

    // On the screen: no request, the reason, no busy indicator.
    Launcher game(dir.path / "game.prefs", db.Base());
    game.Start();
    for (const char* name : {"a.b", "x#1", "[y]", "$", "a/b"}) {
        game.Submit(name);
        EXPECT_EQ(game.rest.Open(), 0u) << name;
        EXPECT_FALSE(game.Busy()) << name;
        EXPECT_EQ(game.data().statusText->text,
                  "A nickname cannot contain . / # $ [ ] or control characters");
    }
    // One the server holds goes through.
    game.Submit("a b?%~");
    ASSERT_TRUE(game.UntilGame());
    EXPECT_TRUE(Fetch(db, "/Users/a%20b%3F%25~-Data-1.json").is_object());
}

// No database at the address: the nickname test fails, the screen says so and stops
// waiting, and the network reads as down until the database answers again; then the next
// send registers.
TEST(ProfileServer, NoDatabaseSaysCheckTheConnectionUntilItIsBack) {
    TempDir dir("nodb");
    std::optional<DbProcess> db;  // outlives the game's open connections
    Launcher game(dir.path / "game.prefs", "http://127.0.0.1:" + std::to_string(DeadPort()) + "/");
    game.rest.probeIntervalMs = 100;
    game.Start();
    game.Submit("Ida");
    ASSERT_TRUE(game.UntilSettled());
    EXPECT_EQ(game.host->engine().loadedSceneName(), "profile");
    EXPECT_EQ(game.data().statusText->text, "Please check the internet connection");
    EXPECT_FALSE(game.host->device().networkReachable);
    // Sent again while it is still away: told at once, nothing waits.
    game.Submit("Ida");
    EXPECT_FALSE(game.Busy());
    EXPECT_EQ(game.data().statusText->text, "Please check the internet connection");

    db.emplace(dir.path / "profile.db");
    ASSERT_GT(db->port(), 0);
    game.rest.SetBaseAddress(db->Base());
    ASSERT_TRUE(game.Until([&] { return game.host->device().networkReachable; }));
    game.Submit("Ida");
    ASSERT_TRUE(game.UntilGame());
    EXPECT_TRUE(Fetch(*db, "/Users/Ida-Data-1.json").is_object());
}

// The server's write limit refuses the registration: the player is asked to wait, not for
// another nickname, and the nickname stays free.
TEST(ProfileServer, TheWriteLimitIsNotATakenNickname) {
    TempDir dir("limit");
    // A slow bucket, so that the other client below keeps it empty however slow this machine.
    DbProcess db(dir.path / "profile.db", {"--write-rate", "0.5", "--write-burst", "1"});
    ASSERT_GT(db.port(), 0);
    Launcher game(dir.path / "game.prefs", db.Base());
    game.Start();
    // Another client on this address keeps the write bucket empty.
    std::atomic<bool> hammering{true};
    std::thread hammer([&] {
        httplib::Client client("127.0.0.1", db.port());
        while (hammering) client.Put("/Hammer/x.json", "1", "application/json");
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    game.Submit("Joy");
    const bool settled = game.UntilSettled();
    hammering = false;
    hammer.join();
    ASSERT_TRUE(settled);
    ASSERT_EQ(game.host->engine().loadedSceneName(), "profile");
    EXPECT_EQ(game.data().statusText->text, "Too many attempts, try again in a moment");
    EXPECT_EQ(Fetch(db, "/Users/Joy-Data-1.json"), nullptr);
    // A moment later (a write's worth of the bucket) the same nickname registers.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    game.Submit("Joy");
    ASSERT_TRUE(game.UntilGame());
    EXPECT_TRUE(Fetch(db, "/Users/Joy-Data-1.json").is_object());
}

// The registration is stored but its answer never comes back: the player sends again, finds
// their own record, and the server, which knows the install, takes the record again.
// Another install sending the same nickname is still refused.
TEST(ProfileServer, ALostRegistrationAnswerDoesNotCostTheNickname) {
    TempDir dir("lost");
    DbProcess db(dir.path / "profile.db");
    ASSERT_GT(db.port(), 0);
    LossyProxy proxy(db.port());
    Launcher game(dir.path / "game.prefs", proxy.Base());
    game.rest.totalTimeoutMs = 600;
    game.Start();
    proxy.loseAnswers = true;
    game.Submit("Kai", "Chad");
    ASSERT_TRUE(game.UntilSettled());
    EXPECT_EQ(game.host->engine().loadedSceneName(), "profile");
    EXPECT_EQ(game.data().statusText->text, "Please check the internet connection");
    ASSERT_TRUE(Fetch(db, "/Users/Kai-Data-1.json").is_object());  // it was stored

    proxy.loseAnswers = false;
    ASSERT_TRUE(game.Until([&] { return game.host->device().networkReachable; }));
    game.Submit("Kai", "Chad");
    ASSERT_TRUE(game.UntilGame()) << game.data().statusText->text;
    EXPECT_EQ(game.host->prefs().GetString("playerName"), "Kai");

    Launcher other(dir.path / "other.prefs", db.Base());
    other.Start();
    other.Submit("Kai", "Peru");
    ASSERT_TRUE(other.UntilSettled());
    EXPECT_EQ(other.host->engine().loadedSceneName(), "profile");
    EXPECT_EQ(other.data().statusText->text, "Please enter another username");
    EXPECT_EQ(Fetch(db, "/Users/Kai-Data-1.json")["userCountry"], "Chad");
}

// The older profile component registers against the real database too: its records lie
// directly below the base address.
TEST(ProfileServer, TheLeaderboardComponentReachesTheDatabase) {
    TempDir dir("board");
    DbProcess db(dir.path / "profile.db");
    ASSERT_GT(db.port(), 0);
    Launcher game(dir.path / "game.prefs", db.Base());
    game.Start("leaderboard");
    Leaderboard* board = game.scene().FindComponent<Leaderboard>();
    ASSERT_TRUE(board);
    board->nameText->SetText("Lou");
    board->OnSubmit();
    ASSERT_TRUE(game.UntilGame()) << board->statusText->text;
    const nlohmann::json record = Fetch(db, "/Lou-Data-1.json");
    ASSERT_TRUE(record.is_object()) << record.dump();
    EXPECT_EQ(record["userName"], "Lou");
}

// --- a game moved to a new device with a transfer code, on both storage backends ---

// A request as the desktop client makes it, with an install's secret.
httplib::Result Send(const DbProcess& db, const std::string& method, const std::string& path,
                     const std::string& secret, const std::string& body = {}) {
    httplib::Client client("127.0.0.1", db.port());
    httplib::Headers headers;
    if (!secret.empty()) headers.emplace("X-Quorvane-Install", secret);
    if (method == "POST") return client.Post(path.c_str(), headers, body, "application/json");
    if (method == "PUT") return client.Put(path.c_str(), headers, body, "application/json");
    return client.Get(path.c_str(), headers);
}

// The store as it travels: its keys without the install's own.
std::map<std::string, std::string> Travelling(const PrefStore& p) {
    std::map<std::string, std::string> out;
    for (const auto& [k, v] : p.Snapshot())
        if (!SaveSnapshot::InstallOnly(k)) out[k] = PrefFormat::Write({{k, v}});
    return out;
}

void MoveAGame(const std::string& database, const fs::path& dir) {
    DbProcess db(database);
    ASSERT_GT(db.port(), 0);
    std::string code, oldSecret;
    std::map<std::string, std::string> source;
    {
        Launcher old(dir / "old.prefs", db.Base());
        old.Start();
        old.Submit("ann");
        ASSERT_TRUE(old.UntilGame());
        old.host->prefs().SetString("Money", "123456789");
        old.host->prefs().SetString("note", "tab\there \xF0\x9F\x90\x8C");
        CloudBackup& backup = *old.scene().FindComponent<CloudBackup>();
        ASSERT_TRUE(old.Until([&] { return backup.uploads >= 1; })) << backup.status;
        TransferCode& transfer = *old.scene().FindComponent<TransferCode>();
        transfer.Open();
        ASSERT_TRUE(old.Until([&] { return !transfer.code.empty(); })) << transfer.statusText->text;
        code = transfer.code;
        oldSecret = old.host->prefs().GetString("installSecret");
        // Leaving sends the last change.
        old.host->prefs().SetString("Money", "123456790");
        old.host->Quit();
        for (int i = 0; i < 400 && old.rest.Open() > 0; ++i) {
            old.rest.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        PrefStore saved((dir / "old.prefs").string());
        ASSERT_TRUE(saved.Load());
        source = Travelling(saved);
    }
    EXPECT_EQ(Send(db, "GET", "/Private/ann/save.json", "")->status, 403);
    EXPECT_EQ(Fetch(db, "/.json").dump().find("Private"), std::string::npos);

    Launcher fresh(dir / "new.prefs", db.Base());
    fresh.Start();
    CodeRedeem& redeem = *fresh.scene().FindComponent<CodeRedeem>();
    redeem.Open();
    redeem.codeField->SetText(code.substr(0, 4) + "-" + code.substr(4));
    redeem.nameField->SetText("ann");
    redeem.Redeem();
    ASSERT_TRUE(fresh.UntilGame()) << redeem.statusText->text;
    const std::string newSecret = fresh.host->prefs().GetString("installSecret");
    EXPECT_NE(newSecret, oldSecret);

    // What the database keeps is the old device's game, every key of it, as it was left.
    auto kept = Send(db, "GET", "/Private/ann/save.json", newSecret);
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->status, 200);
    PrefMap backedUp;
    std::string why;
    ASSERT_TRUE(PrefFormat::Read(nlohmann::json::parse(kept->body)["store"].get<std::string>(),
                                 backedUp, why))
        << why;
    std::map<std::string, std::string> server;
    for (const auto& [k, v] : backedUp) server[k] = PrefFormat::Write({{k, v}});
    EXPECT_EQ(server, source);
    // And the new device holds it, but for what its own launch has written since.
    const std::set<std::string> launch = {"loginNumber", "lastDate",       "timer",
                                          "timerToday",  "todayTimerSave", "timerSave",
                                          "Tutorial",    "SkipTutorial"};
    const auto here = Travelling(fresh.host->prefs());
    for (const auto& [k, v] : source) {
        if (launch.contains(k) || k.starts_with("Locker")) continue;
        EXPECT_EQ(here.count(k) ? here.at(k) : "missing", v) << k;
    }
    EXPECT_EQ(fresh.host->prefs().GetString("Money"), "123456790");

    // The old secret writes nothing now; the code worked once.
    const std::string save = R"({"store":"x","savedAt":1})";
    EXPECT_EQ(Send(db, "PUT", "/Private/ann/save.json", oldSecret, save)->status, 403);
    EXPECT_EQ(Send(db, "GET", "/Private/ann/save.json", oldSecret)->status, 403);
    const std::string record = Send(db, "GET", "/Users/ann-Data-1.json", "")->body;
    EXPECT_EQ(Send(db, "PUT", "/Users/ann-Data-9.json", oldSecret, record)->status, 403);
    EXPECT_EQ(Send(db, "PUT", "/Users/ann-Data-9.json", newSecret, record)->status, 200);
    const std::string third = "0123456789abcdef0123456789abcdef";
    auto reused =
        Send(db, "POST", "/Transfer.json", third, R"({"nickname":"ann","code":")" + code + R"("})");
    EXPECT_EQ(reused->status, 403);
    EXPECT_EQ(reused->body, R"({"error":"This code is wrong or has expired"})");

    // Twenty wrong codes in a row from one client meet the limit.
    int limited = 0;
    for (int i = 0; i < 20; ++i) {
        auto r = Send(db, "POST", "/Transfer.json", third,
                      R"({"nickname":"bob)" + std::to_string(i) + R"(","code":"2222-2222"})");
        limited += r && r->status == 429 ? 1 : 0;
    }
    EXPECT_GE(limited, 9);
}

TEST(ProfileServer, AGameMovesToANewDeviceOnSqlite) {
    const fs::path dir =
        fs::temp_directory_path() / ("qv-move-sqlite-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    MoveAGame((dir / "profile.db").string(), dir);
    fs::remove_all(dir);
}

TEST(ProfileServer, AGameMovesToANewDeviceOnPostgres) {
    std::string error;
    auto cluster = db::testing::PgCluster::Start({}, error);
    ASSERT_TRUE(cluster) << error;
    ASSERT_TRUE(cluster->CreateDatabase("qvmove", error)) << error;
    const fs::path dir = fs::temp_directory_path() / ("qv-move-pg-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    MoveAGame(cluster->Url("qvmove"), dir);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace qv

#endif  // QV_DB_PATH

// The real client against the real profile server: a first launch registers, a restart
// uploads the next launch's record, and both records are in the server's database, read
// back after the server itself has been restarted on the same database file.
#ifdef QV_DB_PATH

#include <gtest/gtest.h>

#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "online/Data.h"
#include "platform/GameHost.h"
#include "platform/GameObject.h"
#include "platform/InputField.h"
#include "platform/Log.h"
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
    explicit DbProcess(const fs::path& db) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(QV_DB_PATH, QV_DB_PATH, "--listen", "127.0.0.1:0", "--db", db.c_str(),
                    "--quiet", static_cast<char*>(nullptr));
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
    void Start() {
        ASSERT_TRUE(host->Start("profile"));
        backend.Attach(*host);
        rest.SetPrefs(&host->prefs());
        host->Frame(kFrame);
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

}  // namespace
}  // namespace qv

#endif  // QV_DB_PATH

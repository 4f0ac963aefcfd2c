/*
 * Drives the online backup through a whole game host on a headless backend, where time passes by
 * running frames of a sixtieth of a second. Each test registers a player first, because the backup
 * is looked up in the game scene that a successful registration opens. The tests then set faults
 * or ownership in the fake database, run simulated seconds, and compare the backup's own counters
 * and status with the requests logged and the text stored on the other side.
 */
#include "online/CloudBackup.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "online/Data.h"
#include "platform/GameHost.h"
#include "platform/GameObject.h"
#include "platform/InputField.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/headless/HeadlessBackend.h"
#include "scenes/CountryPicker.h"
#include "scenes/Install.h"

namespace qv {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A registered player ("ann") in the game scene, with the stand-in database.
struct Game {
    HeadlessBackend backend;
    GameHost host{{}, backend.services(), InstallQuorvane};

    Game() {
        backend.Attach(host);
        host.log().SetEcho(false);
        host.Start("profile");
        host.Frame(kFrame);
        // This reference must not be used after the frames below, since they replace the profile
        // scene that it was found in.
        Data& data = *host.engine().scene()->FindComponent<Data>();
        data.nameText->SetText("ann");
        host.engine().scene()->FindComponent<CountryPicker>()->Pick("Peru");
        data.OnSubmit();
        Frames(4);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) host.Frame(kFrame);
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
    CloudBackup& backup() { return *host.engine().scene()->FindComponent<CloudBackup>(); }
    // Counts what was sent, not what was accepted: a refused or unanswered upload is in the log
    // too.
    int SavePuts() const {
        int n = 0;
        for (const auto& r : backend.rest.requests)
            n += r.method == "PUT" && r.path == "Private/ann/save.json" ? 1 : 0;
        return n;
    }
    // The store text the database holds for ann, or empty.
    std::string Backed() const {
        // Anything but an object, such as null, means no backup. An object must have a store
        // member, as indexing a const value cannot create it.
        const auto j = nlohmann::json::parse(backend.rest.StoredSave("ann"));
        return j.is_object() ? j["store"].get<std::string>() : std::string();
    }
};

TEST(CloudBackup, FailedUploadsWaitLongerAndAreNeverCalledDone) {
    Game g;
    ASSERT_EQ(g.host.engine().scene()->name(), "game");
    g.backend.rest.serverDown = true;
    g.Seconds(6);
    EXPECT_EQ(g.SavePuts(), 1);
    EXPECT_EQ(g.backup().status, "Not backed up yet: no connection");
    // Then a minute, two, four: three more tries in the next six minutes, not one a frame.
    g.Seconds(60 + 120 + 150);
    // The first upload is in this total, so only two more went out in 330 seconds; a fixed wait of
    // one minute would have given five.
    EXPECT_EQ(g.SavePuts(), 3);
    EXPECT_EQ(g.backup().failures, 3);
    EXPECT_EQ(g.backup().uploads, 0);
    EXPECT_EQ(g.Backed(), "");

    g.backend.rest.serverDown = false;
    g.backend.rest.writeLimited = true;  // the write limit is a wait too
    g.Seconds(100);
    EXPECT_EQ(g.backup().failures, 4);
    EXPECT_EQ(g.backup().status, "Not backed up yet: will retry");
    g.backend.rest.writeLimited = false;
    g.Seconds(480);
    EXPECT_EQ(g.backup().uploads, 1);
    EXPECT_EQ(g.backup().failures, 0);
    EXPECT_EQ(g.backup().status, "Backed up online");
    EXPECT_TRUE(g.Backed().starts_with("QVPREFS"));
    EXPECT_EQ(g.Backed().find("installSecret"), std::string::npos);
}

TEST(CloudBackup, LeavingSendsTheLastChangeAtOnce) {
    Game g;
    g.Seconds(6);
    ASSERT_EQ(g.backup().uploads, 1);
    g.host.prefs().SetString("Money", "31337");
    const int before = g.SavePuts();
    g.host.Leave();
    // Checked before another frame runs, so the upload must have been sent inside Leave itself.
    EXPECT_EQ(g.SavePuts(), before + 1);
    g.Frames(1);
    EXPECT_NE(g.Backed().find("s\tMoney\t31337\n"), std::string::npos);
}

TEST(CloudBackup, ARefusedInstallIsToldOnceAndStopsTrying) {
    Game g;
    g.Seconds(6);
    // This install hands the nickname on; another redeems the code, and from then on this
    // install's secret is refused.
    g.backend.rest.Post("Private/ann/transfer.json", "{}", {});
    g.Frames(1);
    const std::string code = g.backend.rest.IssuedCode("ann");
    ASSERT_EQ(code.size(), 8u);
    PrefStore* mine = g.backend.rest.installStore();
    const std::string secret = mine->GetString("installSecret");
    // A different secret in the store is enough to pose as the other install. The old one goes
    // back only after the frame that handles the redeeming.
    mine->SetString("installSecret", FakeRestClient::kOtherInstall);
    g.backend.rest.Post("Transfer.json", R"({"nickname":"ann","code":")" + code + R"("})", {});
    g.Frames(1);
    mine->SetString("installSecret", secret);

    g.host.prefs().SetString("Money", "5");
    g.Seconds(61);
    EXPECT_TRUE(g.backup().refused);
    EXPECT_TRUE(g.backup().notice->activeSelf());
    const int puts = g.SavePuts();
    g.backup().Dismiss();
    g.host.prefs().SetString("Money", "6");
    g.Seconds(600);
    g.host.Leave();
    EXPECT_EQ(g.SavePuts(), puts);
    EXPECT_FALSE(g.backup().notice->activeSelf());
}

}  // namespace
}  // namespace qv

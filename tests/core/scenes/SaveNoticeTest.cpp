#include "platform/SaveNotice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/GameHost.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/headless/HeadlessBackend.h"
#include "scenes/Install.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The game with its store in a folder that does not exist: every save fails.
TEST(SaveNotice, AStoreThatCannotBeWrittenIsToldOnceOnScreen) {
    const fs::path folder =
        fs::temp_directory_path() /
        ("qv-no-such-folder-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(folder);
    HeadlessBackend backend;
    GameHost host({.storePath = (folder / "profile.prefs").string()}, backend.services(),
                  InstallQuorvane);
    backend.Attach(host);
    host.log().SetEcho(false);
    ASSERT_TRUE(host.Start("game"));
    auto frames = [&](float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) host.Frame(1.0f / 60.0f);
    };
    frames(0.5f);  // the first start writes its keys; the save at once fails
    GameObject* panel = host.engine().scene()->Find("SaveNotice/Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->activeInHierarchy());
    EXPECT_EQ(panel->GetChild(1)->GetComponent<Text>()->text, "No such file or directory");
    const std::string detail = panel->GetChild(2)->GetComponent<Text>()->text;
    EXPECT_NE(detail.find(folder.string()), std::string::npos) << detail;

    // Gone after a few seconds, and not back although every later save fails too.
    frames(10.0f);
    EXPECT_FALSE(panel->activeInHierarchy());
    host.prefs().SetInt("poke", 1);
    frames(3.0f);
    EXPECT_FALSE(panel->activeInHierarchy());
    EXPECT_TRUE(host.prefs().saveFailing());
}

// Both copies of a returning player's save damaged: the game starts afresh, but keeps the
// copies aside, says so once where the player lands, and never writes over them.
TEST(SaveNotice, ASaveThatCannotBeReadIsKeptAsideAndToldOnce) {
    const fs::path folder =
        fs::temp_directory_path() /
        ("qv-unreadable-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string store = (folder / "profile.prefs").string();
    const std::string damaged = "QVPREFS\t1\ni\tlevel\t9\ni\tMoney";  // cut short
    std::ofstream(store) << damaged;
    std::ofstream(store + ".bak") << damaged << "\tgarbage";

    HeadlessBackend backend;
    GameHost host({.storePath = store}, backend.services(), InstallQuorvane);
    backend.Attach(host);
    host.log().SetEcho(false);
    ASSERT_TRUE(host.Start("profile"));  // a store without "FirstStart" registers again
    auto frames = [&](float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) host.Frame(1.0f / 60.0f);
    };
    frames(0.5f);
    GameObject* panel = host.engine().scene()->Find("SaveNotice/Unreadable");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->activeInHierarchy());
    EXPECT_EQ(panel->GetChild(0)->GetComponent<Text>()->text,
              "Your saved game could not be read; a copy was kept");
    const std::string detail = panel->GetChild(1)->GetComponent<Text>()->text;
    EXPECT_EQ(detail.rfind("Kept as profile.prefs.unreadable-", 0), 0u) << detail;
    EXPECT_NE(detail.find(" and profile.prefs.bak.unreadable-"), std::string::npos) << detail;
    EXPECT_NE(detail.find(" in " + folder.string()), std::string::npos) << detail;
    EXPECT_TRUE(host.log().Contains("kept the unreadable " + store + " as " + store));
    EXPECT_TRUE(host.log().Contains("kept the unreadable " + store + ".bak as " + store));

    // Three seconds of play save twice; the kept copies are as they were.
    frames(3.0f);
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().string().find(".unreadable-") != std::string::npos)
            kept.push_back(entry.path().string());
    std::sort(kept.begin(), kept.end());
    ASSERT_EQ(kept.size(), 2u);
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(bytes(kept[0]), damaged + "\tgarbage");  // ".bak.unreadable-" sorts first
    EXPECT_EQ(bytes(kept[1]), damaged);
    EXPECT_TRUE(fs::exists(store));

    // Told once: gone after a while, and not again in the game scene.
    frames(6.0f);
    EXPECT_FALSE(panel->activeInHierarchy());
    host.engine().LoadScene("game");
    frames(1.0f);
    GameObject* inGame = host.engine().scene()->Find("SaveNotice/Unreadable");
    ASSERT_NE(inGame, nullptr);
    EXPECT_FALSE(inGame->activeInHierarchy());
    fs::remove_all(folder);
}

}  // namespace
}  // namespace qv

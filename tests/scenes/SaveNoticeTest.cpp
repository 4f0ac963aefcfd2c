#include "platform/SaveNotice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

}  // namespace
}  // namespace qv

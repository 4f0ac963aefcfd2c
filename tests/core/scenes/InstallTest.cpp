#include <gtest/gtest.h>
#include <set>
#include <string>

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "support/GameHarness.h"

namespace qv {
namespace {

void CollectUnknown(const GameObject& o, const ComponentRegistry& registry,
                    std::set<std::string>& unknown) {
    for (const auto& c : o.components())
        if (!registry.Knows(c->TypeNameOf())) unknown.emplace(c->TypeNameOf());
    for (const auto& child : o.children()) CollectUnknown(*child, registry, unknown);
}

// A component type that never made itself known would have no readable fields and no
// operations for buttons and tools; every type each scene builds must be known, shown or
// hidden, in the host's registry as the game has it.
TEST(InstallTest, EveryComponentTheScenesBuildIsRegistered) {
    for (const char* scene : {"profile", "game", "leaderboard"}) {
        testing::GameHarness game;
        ASSERT_TRUE(game.host.Start(scene)) << scene;
        game.host.Frame(testing::GameHarness::kFrame);
        std::set<std::string> unknown;
        for (const auto& root : game.scene().roots())
            CollectUnknown(*root, game.host.registry(), unknown);
        std::string names;
        for (const std::string& n : unknown) names += " " + n;
        EXPECT_EQ(names, "") << scene;
    }
}

}  // namespace
}  // namespace qv

// What the game screen draws: no number a player cannot read a meaning into.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/Inventory.h"
#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "shop/Shop.h"
#include "support/GameHarness.h"

namespace qv {
namespace {

using testing::GameHarness;

bool Inside(Rect inner, Rect outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x + inner.w <= outer.x + outer.w + 0.5f &&
           inner.y + inner.h <= outer.y + outer.h + 0.5f;
}

// The texts drawn this frame inside `area`.
std::vector<std::string> TextsIn(const Engine& engine, Rect area) {
    std::vector<std::string> out;
    for (const DrawCommand& c : engine.drawList().commands())
        if (c.kind == DrawCommand::Kind::Text && Inside(c.rect, area)) out.emplace_back(c.text);
    return out;
}

bool BareNumber(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void Returning(PrefStore& p) {
    p.SetInt("FirstStart", 1);
    p.SetInt("activeSlot", 5);
    p.SetInt("SlotNumber", 3);
    p.SetInt("level", 1);
    p.SetInt("1", 1);
    p.SetInt("2", 1);
    p.SetInt("50", 1);
    p.SetString("Money", "1000");
}

// A board tile shows its kind's level once, in its picture's band: its count and level labels
// keep their texts but draw no number; the top of the chain says "MAX".
TEST(ScreenWords, BoardTilesDrawNoLabelNumbers) {
    GameHarness game;
    game.save = Returning;
    game.Start();
    auto& board = game.Get<Inventory>();
    board.AddItem(55, 1);  // a gift box
    board.AddItem(56, 1);  // a video gift
    game.Run(0.5f);
    int words = 0;
    for (int i = 0; i < 5; ++i) {
        GameObject* slot = game.scene().Find("Inventory/Slot " + std::to_string(i));
        ASSERT_NE(slot, nullptr);
        SCOPED_TRACE(i);
        EXPECT_FALSE(board.items[static_cast<std::size_t>(i)].empty());
        for (const std::string& t : TextsIn(game.host.engine(), slot->WorldRect())) {
            EXPECT_FALSE(BareNumber(t)) << t;
            words += t == "MAX" ? 1 : 0;
        }
        // The labels still hold the level and the count.
        EXPECT_EQ(slot->GetChild(2)->GetComponent<Text>()->text, "1");
    }
    EXPECT_EQ(words, 1);
    EXPECT_EQ(game.scene().Find("Inventory/Slot 1")->GetChild(3)->GetComponent<Text>()->text, "2");
}

// Upgrade tiles neither show their catalogue ids nor a quantity.
TEST(ScreenWords, ShopTilesDrawNoIdsOrQuantities) {
    GameHarness game;
    game.save = Returning;
    game.Start();
    game.Run(1.0f);
    auto& board = game.Get<Inventory>();
    game.Get<Shop>().Open();
    board.StoreOpen();
    for (bool upgrades : {false, true}) {
        SCOPED_TRACE(upgrades);
        if (upgrades) board.UpgradesButon();
        game.Run(1.0f);
        const char* row = upgrades ? "Shop/ShopUpgradeLimit/ShopUpgBg/Slot "
                                   : "Shop/ShopProductLimit/ShopBg/Slot ";
        const int first = upgrades ? 51 : 1;
        GameObject* tile = game.scene().Find(row + std::to_string(first));
        ASSERT_NE(tile, nullptr);
        const auto texts = TextsIn(game.host.engine(), tile->WorldRect());
        EXPECT_FALSE(texts.empty());
        for (const std::string& t : texts) {
            if (upgrades) {
                EXPECT_FALSE(BareNumber(t)) << t;
            }
            EXPECT_NE(t, "1");
        }
        EXPECT_EQ(tile->GetChild(1)->GetComponent<Text>()->text, "1");  // the quantity
    }
}

bool Overlap(Rect a, Rect b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The board-full warning speaks of the board, quick buy, the Bin and the shop's buy buttons:
// it covers none of them, with the shop open or closed, on the largest board.
TEST(ScreenWords, TheBoardFullWarningCoversNoControlItSpeaksOf) {
    GameHarness game;
    game.save = [](PrefStore& p) {
        Returning(p);
        p.SetInt("activeSlot", 14);
    };
    game.Start();
    game.Run(1.0f);
    Scene& scene = game.scene();
    const Rect warning = scene.Find("Warning")->WorldRect();
    std::vector<std::string> controls = {"QuickBuy", "BottomBar/Trash", "BottomBar/ShopButton"};
    for (int i = 0; i <= 14; ++i) controls.push_back("Inventory/Slot " + std::to_string(i));
    for (const std::string& path : controls) {
        GameObject* o = scene.Find(path);
        ASSERT_NE(o, nullptr) << path;
        EXPECT_FALSE(Overlap(warning, o->WorldRect())) << path;
    }
    game.Get<Shop>().Open();
    game.Get<Inventory>().StoreOpen();
    game.Run(1.0f);
    GameObject* tile = scene.Find("Shop/ShopProductLimit/ShopBg/Slot 1");
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->activeInHierarchy());
    EXPECT_FALSE(Overlap(warning, tile->WorldRect()));
    EXPECT_FALSE(Overlap(warning, scene.Find("Shop/CloseButton")->WorldRect()));
}

}  // namespace
}  // namespace qv

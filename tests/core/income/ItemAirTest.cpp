#include "income/ItemAir.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/TriggerZone.h"

namespace qv {
namespace {

// The dragged picture with its sensor, and one zone per tag along a row.
struct ItemAirFixture : ::testing::Test {
    Log log;
    PrefStore prefs;
    Engine engine{Services{.prefs = &prefs, .log = &log}};
    GameObject* picture = nullptr;

    static constexpr const char* kTags[] = {
        "Start", "InventorySlotChild", "Trash", "Untagged", "Finish", "start", " "};

    void SetUp() override {
        engine.RegisterScene(1, "game", [this](Scene& s) {
            picture = Box(s, "DraggedItem", 0);
            picture->AddComponent<TriggerZone>();
            picture->AddComponent<ItemAir>();
            picture->rect.position = {0, 1000};  // away from every zone
            for (int i = 0; i < static_cast<int>(std::size(kTags)); ++i) {
                GameObject* zone = Box(s, "Zone", 200.0f * static_cast<float>(i));
                zone->SetTag(kTags[i]);
                zone->AddComponent<TriggerZone>();
            }
        });
        ASSERT_TRUE(engine.LoadScene("game"));
        engine.Frame(0.02f);
    }
    static GameObject* Box(Scene& s, const char* name, float x) {
        GameObject* o = s.CreateObject(name);
        o->rect.anchor = {0, 0};
        o->rect.pivot = {0, 0};
        o->rect.position = {x, 0};
        o->rect.size = {100, 100};
        return o;
    }
    int EnterZone(int i) {
        picture->rect.position = {200.0f * static_cast<float>(i), 0};
        engine.Frame(0.02f);
        return prefs.GetInt("BackkCome", -1);
    }
};

TEST_F(ItemAirFixture, OnlySlotsTheLaneAndTheTrashCountAsDropTargets) {
    EXPECT_EQ(prefs.GetInt("BackkCome", -1), -1);  // nothing entered yet
    const int expected[] = {1, 1, 1, 0, 0, 0, 0};
    for (int i = 0; i < static_cast<int>(std::size(kTags)); ++i) {
        // Start from the opposite value so each entry is seen to write.
        prefs.SetInt("BackkCome", 1 - expected[i]);
        EXPECT_EQ(EnterZone(i), expected[i]) << '"' << kTags[i] << '"';
    }
}

TEST_F(ItemAirFixture, StayingInsideAZoneDoesNotWriteAgain) {
    EXPECT_EQ(EnterZone(2), 1);
    prefs.SetInt("BackkCome", 0);  // the board clears it when the pointer leaves a slot
    engine.Frame(0.1f);
    EXPECT_EQ(prefs.GetInt("BackkCome"), 0);
}

}  // namespace
}  // namespace qv

// What a phone's screen asks of the scenes: at 390 CSS pixels across (the canvas's 1080 at
// 0.361 CSS pixels each), every touch target at least 44 CSS pixels each way and every label
// at least 12; on a screen taller than the layout, the backdrop and the bars reach its edges.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/Inventory.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "support/GameHarness.h"

namespace qv {
namespace {

using testing::GameHarness;

constexpr float kCssPerCanvas = 390.0f / 1080.0f;
constexpr float kMinTouchCss = 44.0f;
constexpr float kMinTextCss = 12.0f;

void Walk(GameObject& o, const std::function<void(GameObject&)>& visit) {
    visit(o);
    for (const auto& child : o.children()) Walk(*child, visit);
}

void WalkScene(Scene& scene, const std::function<void(GameObject&)>& visit) {
    for (const auto& root : scene.roots()) Walk(*root, visit);
}

std::string PathOf(const GameObject& o) {
    std::string path = o.name();
    for (const GameObject* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

// Controls that take a tap, shown or not: their touch area at 390 CSS pixels across.
std::vector<std::string> SmallTouchTargets(Scene& scene) {
    std::vector<std::string> small;
    WalkScene(scene, [&](GameObject& o) {
        if (!o.GetComponent<Button>()) return;
        const Rect r = o.TouchRect();
        if (r.w * kCssPerCanvas < kMinTouchCss - 0.01f ||
            r.h * kCssPerCanvas < kMinTouchCss - 0.01f)
            small.push_back(PathOf(o) + " " + std::to_string(r.w * kCssPerCanvas) + "x" +
                            std::to_string(r.h * kCssPerCanvas));
    });
    return small;
}

// Labels a player can see (an opaque colour), shown or not, below 12 CSS pixels.
std::vector<std::string> SmallLabels(Scene& scene) {
    std::vector<std::string> small;
    WalkScene(scene, [&](GameObject& o) {
        for (const auto& c : o.components()) {
            const auto* t = dynamic_cast<const Text*>(c.get());
            if (t && t->color.a > 0 && t->fontSize * kCssPerCanvas < kMinTextCss - 0.01f)
                small.push_back(PathOf(o) + " \"" + t->text + "\" " +
                                std::to_string(t->fontSize * kCssPerCanvas));
        }
    });
    return small;
}

bool Overlap(Rect a, Rect b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The control an object belongs to: itself or its nearest ancestor that takes a tap.
const GameObject* ControlOf(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->GetComponent<Button>()) return p;
    return nullptr;
}

// Shown controls below `root` whose touch area, where it grows past what they draw, reaches
// over a picture inside another control: a tap aimed at that picture would go to the wrong one.
std::vector<std::string> TouchesOverOtherPictures(GameObject& root) {
    std::vector<const GameObject*> pictures;
    Walk(root, [&](GameObject& o) {
        const auto* image = o.GetComponent<Image>();
        if (image && image->color.a > 0 && o.activeInHierarchy() && !o.GetComponent<Button>() &&
            ControlOf(o))
            pictures.push_back(&o);
    });
    std::vector<std::string> found;
    Walk(root, [&](GameObject& o) {
        if (!o.GetComponent<Button>() || !o.activeInHierarchy()) return;
        const Rect drawn = o.WorldRect(), touch = o.TouchRect();
        // The parts of the touch area beyond the drawn control: above, below, left, right.
        const Rect grown[] = {
            {touch.x, touch.y, touch.w, drawn.y - touch.y},
            {touch.x, drawn.y + drawn.h, touch.w, touch.y + touch.h - (drawn.y + drawn.h)},
            {touch.x, touch.y, drawn.x - touch.x, touch.h},
            {drawn.x + drawn.w, touch.y, touch.x + touch.w - (drawn.x + drawn.w), touch.h}};
        for (const GameObject* picture : pictures) {
            if (ControlOf(*picture) == &o) continue;
            for (const Rect& g : grown)
                if (g.w > 0.0f && g.h > 0.0f && Overlap(g, picture->WorldRect())) {
                    found.push_back(PathOf(o) + " over " + PathOf(*picture));
                    break;
                }
        }
    });
    return found;
}

void Returning(PrefStore& p) {
    p.SetInt("FirstStart", 1);
    p.SetInt("Tutorial", 1);
    p.SetInt("activeSlot", 9);
    p.SetInt("SlotNumber", 3);
    p.SetInt("level", 3);
    p.SetInt("1", 2);
    p.SetInt("7", 1);
    p.SetString("Money", "100000");
}

TEST(PhoneScreen, EveryControlAndLabelIsLargeEnoughAt390CssPixels) {
    GameHarness game(1170);
    game.save = Returning;
    game.Start();
    game.Run(1.0f);  // the shop's tiles are made once the shelves start
    EXPECT_EQ(SmallTouchTargets(game.scene()), std::vector<std::string>{});
    EXPECT_EQ(SmallLabels(game.scene()), std::vector<std::string>{});
}

// The board, and the open shop with a tile's free-item button offered.
TEST(PhoneScreen, NoGrownTouchAreaReachesOverAnotherControlsPicture) {
    GameHarness game(1170);
    game.save = [](PrefStore& p) {
        Returning(p);
        p.SetInt("UpgradeLevel", 4);  // the first kind is on sale and its free item offered
        p.SetInt("ButtonAds", 1);
    };
    game.Start();
    game.Run(1.0f);
    for (const auto& root : game.scene().roots()) {
        if (root->name() == "Shop") continue;
        EXPECT_EQ(TouchesOverOtherPictures(*root), std::vector<std::string>{});
    }

    // The shop covers the board: only its own controls take touches while it is open.
    GameObject* shop = game.scene().Find("Shop");
    ASSERT_NE(shop, nullptr);
    game.Get<Inventory>().StoreOpen();
    game.Run(1.0f);
    GameObject* free = shop->FindPath("ShopProductLimit/ShopBg/Slot 1/Ads");
    ASSERT_NE(free, nullptr);
    ASSERT_TRUE(free->activeInHierarchy());
    EXPECT_EQ(TouchesOverOtherPictures(*shop), std::vector<std::string>{});
}

TEST(PhoneScreen, TheProfileScenesControlsAndLabelsAreLargeEnoughAt390CssPixels) {
    GameHarness first(1170);  // a first launch: the nickname and the country to pick
    first.host.Start("profile");
    first.Run(0.5f);
    ASSERT_NE(first.scene().Find("Nickname/Field"), nullptr);
    EXPECT_EQ(SmallTouchTargets(first.scene()), std::vector<std::string>{});
    EXPECT_EQ(SmallLabels(first.scene()), std::vector<std::string>{});
}

// A 19.5:9 screen (390 x 844 CSS pixels) shows 209 canvas pixels above the layout and as many
// below: the backdrop fills them, the bars' panels reach them, and nothing that is touched or
// read moves out of the layout.
TEST(PhoneScreen, OnATallScreenTheBackdropAndTheBarsReachItsEdges) {
    GameHarness game(1170);
    game.save = Returning;
    game.Start();
    Scene& scene = game.scene();
    const Rect topBar = scene.Find("TopBar")->WorldRect();
    const Rect money = scene.Find("TopBar/MoneyText")->WorldRect();
    const Rect shop = scene.Find("BottomBar/ShopButton")->WorldRect();
    const Rect slot = scene.Find("Inventory/Slot 0")->WorldRect();

    game.host.engine().SetScreenSpan({-209.0f, 2129.0f});
    game.Run(0.1f);
    const Rect backdrop = scene.Find("Background/Era 3")->WorldRect();
    EXPECT_FLOAT_EQ(backdrop.y, -209.0f);
    EXPECT_FLOAT_EQ(backdrop.y + backdrop.h, 2129.0f);
    const Rect tallTop = scene.Find("TopBar")->WorldRect();
    EXPECT_FLOAT_EQ(tallTop.y, -209.0f);
    EXPECT_FLOAT_EQ(tallTop.y + tallTop.h, topBar.y + topBar.h);
    const Rect tallBottom = scene.Find("BottomBar")->WorldRect();
    EXPECT_FLOAT_EQ(tallBottom.y + tallBottom.h, 2129.0f);
    // What the bars hold and the board stay as laid out.
    const Rect tallMoney = scene.Find("TopBar/MoneyText")->WorldRect();
    EXPECT_FLOAT_EQ(tallMoney.y, money.y);
    EXPECT_FLOAT_EQ(scene.Find("BottomBar/ShopButton")->WorldRect().y, shop.y);
    EXPECT_FLOAT_EQ(scene.Find("Inventory/Slot 0")->WorldRect().y, slot.y);
    // The extra rows are drawn: the first command covering the top row is the backdrop.
    bool topRowDrawn = false, bottomRowDrawn = false;
    for (const DrawCommand& c : game.host.engine().drawList().commands()) {
        if (c.kind != DrawCommand::Kind::Picture && c.kind != DrawCommand::Kind::Fill) continue;
        topRowDrawn = topRowDrawn || (c.rect.y <= -209.0f && c.rect.w >= 1080.0f);
        bottomRowDrawn = bottomRowDrawn || (c.rect.y + c.rect.h >= 2129.0f && c.rect.w >= 1080.0f);
    }
    EXPECT_TRUE(topRowDrawn);
    EXPECT_TRUE(bottomRowDrawn);
    // A tap in the top bar's extra height lands on nothing that acts.
    GameObject* hit = game.host.engine().HitTest({540.0f, -100.0f});
    EXPECT_TRUE(hit == nullptr || !hit->GetComponent<Button>());
}

}  // namespace
}  // namespace qv

/*
 * Lays out the era backgrounds and the top bar, then hands the level system its widgets and lists.
 * BuildBackdrop has to run before BuildTopBar, since it fills the levelBg list that the level
 * system receives. The money system must already be in parts, because its label is assigned
 * through that pointer.
 */
#include "scenes/game/TopBarBuilder.h"

#include <algorithm>

#include "income/LevelSystem.h"
#include "income/MoneySystem.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "scenes/game/GameParts.h"
#include "scenes/game/SceneKit.h"
#include "scenes/game/ShowsAlone.h"

namespace qv::game {

void BuildBackdrop(Scene& scene, GameParts& parts) {
    // One full-screen background per era; only the player's current one is shown.
    GameObject* backdrop = WholeScreen(scene, "Background");
    const int saved = scene.engine().prefs().GetInt("level");
    // A saved level outside the range still leaves one background showing: 0 gives era 1, and a
    // level past the last background gives the last.
    const int current = std::clamp(saved, 1, kEraBackgrounds);
    for (int era = 1; era <= kEraBackgrounds; ++era) {
        GameObject* bg = WholeScreen(scene, "Era " + FormatInt(era), backdrop);
        bg->AddComponent<Image>("era " + FormatInt(era), kWhite)->raycastTarget = false;
        bg->AddComponent<ShowsAlone>();
        bg->SetActive(era == current);
        // Hidden eras are listed too, in order, so era n is at index n - 1.
        parts.levelBg.push_back(bg);
    }
}

void BuildTopBar(Scene& scene, GameParts& parts) {
    GameObject* topBar = Box(scene, "TopBar", kTopBar);
    topBar->rect.reachTop = true;  // under the status bar or the notch of a tall phone
    Panel(*topBar, kBarFace);
    GameObject* coin = Box(scene, "Coin", {32, 30, 72, 72}, topBar);
    Panel(*coin, {214, 150, 40, 255}, false, kPill);
    Panel(*Fill(*coin, "Face", 9.0f), kMoney, false, kPill);
    parts.money->Money = Label(*Box(scene, "MoneyText", {122, 14, 520, 104}, topBar), "", 76,
                               TextAlign::Left, kMoney);

    // The level: its number in a badge, the era's name over the bar. Tapping it shows the
    // era's screen.
    GameObject* area = Box(scene, "Level", {650, 8, 414, 116}, topBar);
    // Invisible, but it gives a tap something to hit across the whole level area.
    Panel(*area, kClear, true);
    auto* levels = area->AddComponent<LevelSystem>();
    Tappable(*area)->AddListener(*levels, "LevelInfo");
    GameObject* badge = Box(scene, "Badge", {0, 10, 96, 96}, area);
    Panel(*badge, kMoney, false, kPill);
    levels->levelText = Label(*Fill(*badge, "Number", 0.0f), "", 50, TextAlign::Centre, kLabelDark);
    // The name and the bar start 16 pixels after the 96-pixel badge and end at 112 + 302 = 414,
    // the area's right edge, so widening them means widening the area.
    levels->levelName =
        Label(*Box(scene, "LevelName", {112, 6, 302, 50}, area), "", 36, TextAlign::Left);
    auto* bar = Box(scene, "LevelBar", {112, 66, 302, 34}, area)->AddComponent<Slider>();
    bar->background = {30, 38, 66, 230};
    bar->fill = {112, 214, 120, 255};
    levels->levelSlider = bar;

    levels->s = parts.constants;
    levels->levelBg = parts.levelBg;
    // Kind k goes in at index k - 1, as the same plain number text that names a runner's picture.
    for (int kind = 1; kind <= kItemPictures; ++kind) levels->items.push_back(FormatInt(kind));
    parts.levels = levels;
}

}  // namespace qv::game

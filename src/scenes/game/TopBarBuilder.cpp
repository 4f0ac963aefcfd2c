#include "scenes/game/TopBarBuilder.h"

#include "income/MoneySystem.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "scenes/game/GameParts.h"
#include "scenes/game/SceneKit.h"

namespace qv::game {

void BuildBackdrop(Scene& scene) {
    Box(scene, "Background", {0, 0, 1080, 1920})
        ->AddComponent<Image>("era 1", kWhite)
        ->raycastTarget = false;
}

void BuildTopBar(Scene& scene, GameParts& parts) {
    // The money, and the level's name and bar (filled when levels arrive).
    GameObject* topBar = Box(scene, "TopBar", kTopBar);
    Panel(*topBar, kBar);
    GameObject* coin = Box(scene, "Coin", {32, 30, 72, 72}, topBar);
    Panel(*coin, {214, 150, 40, 255}, false, kPill);
    Panel(*Fill(*coin, "Face", 9.0f), kMoney, false, kPill);
    parts.money->Money = Label(*Box(scene, "MoneyText", {122, 14, 520, 104}, topBar), "", 76,
                               TextAlign::Left, kMoney);
    Label(*Box(scene, "LevelName", {660, 12, 384, 52}, topBar), "", 34, TextAlign::Right);
    auto* levelBar = Box(scene, "LevelBar", {660, 76, 384, 34}, topBar)->AddComponent<Slider>();
    levelBar->background = {30, 38, 66, 230};
    levelBar->fill = {112, 214, 120, 255};
}

}  // namespace qv::game

#include "scenes/game/OverlayBuilder.h"

#include "board/Inventory.h"
#include "income/ItemAir.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/SaveNotice.h"
#include "platform/Scene.h"
#include "scenes/game/GameParts.h"
#include "scenes/game/SceneKit.h"
#include "state/ItemDataBase.h"

namespace qv::game {

void BuildWarning(Scene& scene, GameParts& parts) {
    // It speaks of the shop's buy buttons, quick buy and the board: over the track it covers
    // none of them, nor the shop's tiles, which start below it.
    GameObject* warning = Box(scene, "Warning", {90, 470, 900, 150});
    Panel(*warning, {200, 70, 50, 235}, false, kRoundLarge);
    parts.database->warningText =
        Label(*Fill(*warning, "Label", 0.0f), "No more parking spaces", 48);
    parts.database->warning = warning;
    warning->SetActive(false);
}

void BuildSaveNotice(Scene& scene) {
    GameObject* holder = WholeScreen(scene, "SaveNotice");
    auto* notice = holder->AddComponent<SaveNotice>();
    constexpr Color kSoft{255, 226, 214, 255};

    // Two lines of title: the whole message, as the player should read it.
    GameObject* unreadable = Box(scene, "Unreadable", {40, 150, 1000, 290}, holder);
    Panel(*unreadable, {kNotice.r, kNotice.g, kNotice.b, 255}, false, kRoundLarge);
    notice->keptText = "Your saved game could not be read; a copy was kept";
    notice->notKeptText = "Your saved game could not be read, and no copy of it could be kept";
    notice->unreadableTitle =
        Label(*Box(scene, "Title", {30, 18, 940, 130}, unreadable), notice->keptText, 46);
    notice->unreadableDetail = Label(*Box(scene, "Detail", {30, 160, 940, 114}, unreadable), "",
                                     kMinLabel, TextAlign::Centre, kSoft);
    notice->unreadablePanel = unreadable;
    unreadable->SetActive(false);

    GameObject* panel = Box(scene, "Panel", {40, 150, 1000, 224}, holder);
    Panel(*panel, kNotice, false, kRoundLarge);
    Label(*Box(scene, "Title", {30, 20, 940, 64}, panel), "Progress is not being saved", 50);
    notice->reason =
        Label(*Box(scene, "Reason", {30, 96, 940, 48}, panel), "", 38, TextAlign::Centre, kSoft);
    notice->detail = Label(*Box(scene, "Detail", {30, 148, 940, 56}, panel), "", kMinLabel,
                           TextAlign::Centre, kSoft);
    notice->panel = panel;
    panel->SetActive(false);
}

void BuildSaveNotice(Scene& scene, GameParts&) {
    BuildSaveNotice(scene);
}

void BuildTooltip(Scene& scene, GameParts& parts) {
    // It sits above the finger and the item it carries.
    GameObject* tooltip = scene.CreateObject("Tooltip");
    tooltip->rect.anchor = {0.0f, 0.0f};
    tooltip->rect.pivot = {0.5f, 2.2f};  // clear of the carried item
    tooltip->rect.size = {480.0f, 84.0f};
    Panel(*tooltip, {8, 10, 22, 225}, false, kPill);
    Label(*Fill(*tooltip, "Label", 0.0f), "", 40);
    tooltip->SetActive(false);
    parts.inventory->tooltip = tooltip;
}

void BuildDraggedItem(Scene& scene, GameParts& parts) {
    // It never takes the finger. A little larger than in its slot: lifted.
    GameObject* dragged = scene.CreateObject("DraggedItem");
    dragged->rect.anchor = {0.0f, 0.0f};
    dragged->rect.size = {kSlotCell.x, kSlotCell.y};
    // The pay point ignores what carries the tag " ".
    dragged->SetTag(" ");
    Zone(*dragged, kDropLayer, {kSensorSide, kSensorSide});
    dragged->AddComponent<ItemAir>();
    Fill(*dragged, "Picture", 0.0f)->AddComponent<Image>()->raycastTarget = false;
    GameObject* draggedCount =
        Corner(*dragged, "Count", {1.0f, 0.0f}, {-22.0f, 18.0f}, {64.0f, 40.0f});
    Label(*draggedCount, "", 34, TextAlign::Right, kLabelDark);
    draggedCount->SetActive(false);
    dragged->SetActive(false);
    parts.inventory->draggedItem = dragged;
}

}  // namespace qv::game

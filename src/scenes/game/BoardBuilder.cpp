#include "scenes/game/BoardBuilder.h"

#include <algorithm>

#include "board/Inventory.h"
#include "board/InventorySlot.h"
#include "board/Slot.h"
#include "income/Run.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/GridLayout.h"
#include "platform/Image.h"
#include "platform/NumberText.h"
#include "platform/Scene.h"
#include "scenes/game/GameParts.h"
#include "scenes/game/SceneKit.h"
#include "scenes/game/WordBadge.h"

namespace qv::game {

namespace {

// A board slot: its own tile (the hit target) and, by child position, the merge hint with its
// drop zone, the picture, the count label, the level label and the locked look. The labels sit
// small in the picture's top corners; smaller screens get larger ones so they stay readable.
void BuildSlot(GameObject& root, float labelSize) {
    root.AddComponent<Image>(kRound, kSlotTile);
    root.AddComponent<Slot>();
    auto* slot = root.AddComponent<InventorySlot>();

    // A ring of light round the slot (the picture covers its middle).
    GameObject* hint = Fill(root, "MergeHint", -8.0f);
    hint->SetTag("InventorySlotChild");
    Panel(*hint, kMergeHint, false, "ui-round-32")->SetEnabled(false);
    Zone(*hint, kDropLayer,
         {kSlotCell.x - 2.0f * kDropZoneInset, kSlotCell.y - 2.0f * kDropZoneInset});

    // Shown by the slot once it holds an item; a picture-less image would draw a blank tile.
    Image* pictureImage = Fill(root, "Picture", kPictureInset)->AddComponent<Image>();
    pictureImage->raycastTarget = false;
    pictureImage->SetEnabled(false);

    // The tile's band shows the kind's level already, and a board item is never a stack: the
    // count and level labels keep their texts but are not drawn, except a level that is a word
    // (the top of the chain's "MAX": merging two of those gives nothing).
    const Vec2 labelBox{64.0f, labelSize * 1.2f};
    const float in = kPictureInset + 12.0f;
    Label(*Corner(root, "Count", {1.0f, 0.0f}, {-in, in - 4.0f}, labelBox), "", labelSize,
          TextAlign::Right, kClear);
    // Centred at the top, wide enough for "MAX", on a dark pill.
    const float wordSize = std::max(kMinLabel, labelSize);
    GameObject* level =
        Corner(root, "Level", {0.5f, 0.0f}, {0.0f, in - 8.0f}, {112.0f, wordSize * 1.3f});
    level->AddComponent<WordBadge>()->colour = kBadge;
    Label(*level, "", wordSize, TextAlign::Centre)->wordsOnly = true;

    // While the item runs, tapping its locked look calls the runner back.
    GameObject* locked = Fill(root, "Locked", kPictureInset);
    locked->AddComponent<Image>("", kLockedTint);
    Tappable(*locked)->AddListener(*slot, "comeBack");
    const float badgeText = std::max(kMinLabel, labelSize);
    GameObject* badge =
        Corner(*locked, "Running", {0.5f, 1.0f}, {0.0f, -8.0f}, {150.0f, badgeText * 1.4f});
    Panel(*badge, kBadge, false, kPill);
    Label(*Fill(*badge, "Label", 0.0f), "running", badgeText);
    locked->SetActive(false);
}

}  // namespace

void BuildBoard(Scene& scene, GameParts& parts) {
    // Square slots in three columns, up to five rows. Its children are the slots alone, in
    // index order.
    GameObject* board = Box(scene, "Inventory", kBoardArea);
    board->SetTag("Inventory");
    auto* grid = board->AddComponent<GridLayout>();
    grid->columns = kColumns;
    grid->cellSize = kSlotCell;
    grid->spacing = {kSlotGap, kSlotGap};
    auto* inventory = board->AddComponent<Inventory>();
    inventory->s = parts.constants;
    inventory->run = parts.run;
    parts.run->env = inventory;
    inventory->slot720 = scene.AddTemplate("slot720", [](GameObject& o) { BuildSlot(o, 34.0f); });
    inventory->slot = scene.AddTemplate("slot", [](GameObject& o) { BuildSlot(o, 30.0f); });
    inventory->slot2K = scene.AddTemplate("slot2K", [](GameObject& o) { BuildSlot(o, 28.0f); });
    inventory->ButonProductId.assign(kMaxSlots, 0);
    parts.inventory = inventory;
}

void BuildSlotEffects(Scene& scene, GameParts& parts) {
    GameObject* effects = scene.CreateObject("Effects");
    for (int i = 0; i < kMaxSlots; ++i) {
        GameObject* e = effects->AddChild("Effect " + FormatInt(i));
        e->SetActive(false);
        parts.inventory->effects.push_back(e);
    }
}

}  // namespace qv::game

#include "scenes/GameScene.h"

#include "platform/NumberText.h"
#include "platform/Resources.h"
#include "scenes/game/AdsBuilder.h"
#include "scenes/game/BoardBuilder.h"
#include "scenes/game/BottomBarBuilder.h"
#include "scenes/game/CloudBuilder.h"
#include "scenes/game/CoreBuilder.h"
#include "scenes/game/GameParts.h"
#include "scenes/game/GiftBuilder.h"
#include "scenes/game/LevelBuilder.h"
#include "scenes/game/OverlayBuilder.h"
#include "scenes/game/QuickBuyBuilder.h"
#include "scenes/game/SettingsBuilder.h"
#include "scenes/game/ShopBuilder.h"
#include "scenes/game/ShopControllerBuilder.h"
#include "scenes/game/TopBarBuilder.h"
#include "scenes/game/TrackBuilder.h"
#include "scenes/game/TutorialBuilder.h"

namespace qv {

namespace {

// One picture per catalogue entry, named by kind id: "0" for entry 0 up to the video gift.
constexpr int kPictureCount = 57;
// Era backgrounds, "era 1" onwards, one per level of the level tables; the desktop paints
// each as a gradient of its own with glyphs of its age.
constexpr int kEraCount = 13;

}  // namespace

// Roots are drawn in creation order, so each builder's objects cover the ones before; the
// layout they share is in scenes/game/GameLayout.h.
void BuildGameScene(Scene& scene) {
    using namespace game;
    GameParts parts;
    BuildBackdrop(scene, parts);
    BuildCore(scene, parts);
    BuildTopBar(scene, parts);
    BuildTrack(scene, parts);
    BuildLaneInfo(scene, parts);
    BuildBoard(scene, parts);
    BuildShopController(scene, parts);
    BuildQuickBuy(scene, parts);
    BuildAdverts(scene, parts);
    BuildBottomBar(scene, parts);
    BuildSettingsButton(scene, parts);
    BuildTutorial(scene, parts);
    BuildShop(scene, parts);
    BuildSlotEffects(scene, parts);
    BuildGifts(scene, parts);
    BuildWarning(scene, parts);
    BuildNoVideoNotice(scene, parts);
    BuildSaveNotice(scene, parts);
    BuildAnnouncement(scene, parts);
    BuildLevelUp(scene, parts);
    BuildCloudSave(scene, parts);
    BuildSettingsPanel(scene, parts);
    BuildCloudPanels(scene, parts);
    BuildLoadingCover(scene, parts);
    BuildTooltip(scene, parts);
    BuildDraggedItem(scene, parts);
    WireRewardPanels(scene, parts);
}

void AddGamePictures(Resources& resources) {
    for (int id = 0; id < kPictureCount; ++id) resources.AddPicture(FormatInt(id), 128, 128);
    for (int era = 1; era <= kEraCount; ++era)
        resources.AddPicture("era " + FormatInt(era), 1080, 1920);
}

}  // namespace qv

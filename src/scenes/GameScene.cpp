#include "scenes/GameScene.h"

#include <memory>

#include "platform/NumberText.h"
#include "platform/Resources.h"
#include "scenes/game/AdsBuilder.h"
#include "scenes/game/BoardBuilder.h"
#include "scenes/game/BottomBarBuilder.h"
#include "scenes/game/CloudBuilder.h"
#include "scenes/game/CoreBuilder.h"
#include "scenes/game/ExplosionFrames.h"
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

constexpr int kExplosionFramesPerPart = 1;

void ShopControllerPart(Scene& scene, game::GameParts& parts) {
    game::BuildShopController(scene, parts);
}

}  // namespace

// Roots are drawn in creation order, so each builder's objects cover the ones before; the
// layout they share is in scenes/game/GameLayout.h. The parts share what they wire together;
// the first one starts afresh, so the list can build the scene again.
SceneParts GameSceneParts() {
    using namespace game;
    using Builder = void (*)(Scene&, GameParts&);
    static constexpr Builder kBuilders[] = {
        BuildBackdrop,      BuildCore,          BuildTopBar,         BuildTrack,
        BuildLaneInfo,      BuildBoard,         ShopControllerPart,  BuildQuickBuy,
        BuildAdverts,       BuildBottomBar,     BuildSettingsButton, BuildTutorial,
        BuildShop,          BuildSlotEffects,   BuildGifts,          BuildWarning,
        BuildNoVideoNotice, BuildSaveNotice,    BuildAnnouncement,   BuildLevelUp,
        BuildCloudSave,     BuildSettingsPanel, BuildCloudPanels,    BuildLoadingCover,
        BuildTooltip,       BuildDraggedItem,   WireRewardPanels,
    };
    constexpr std::size_t kAnnouncementPart = 18;
    static_assert(kBuilders[kAnnouncementPart] == BuildAnnouncement);
    auto shared = std::make_shared<GameParts>();
    SceneParts out;
    for (const Builder build : kBuilders) {
        out.push_back([shared, build, first = build == kBuilders[0]](Scene& scene) {
            if (first) *shared = GameParts{};
            build(scene, *shared);
        });
        // The explosion's frames are the most drawing of the build: a few a part.
        if (build == kBuilders[kAnnouncementPart])
            for (int f = 0; f < kExplosionFrames; f += kExplosionFramesPerPart)
                out.push_back(
                    [f](Scene& scene) { DrawExplosion(scene, f, f + kExplosionFramesPerPart); });
    }
    return out;
}

void BuildGameScene(Scene& scene) {
    for (const SceneBuilder& part : GameSceneParts()) part(scene);
}

void AddGamePictures(Resources& resources) {
    for (int id = 0; id < kPictureCount; ++id) resources.AddPicture(FormatInt(id), 128, 128);
    for (int era = 1; era <= kEraCount; ++era)
        resources.AddPicture("era " + FormatInt(era), 1080, 1920);
}

}  // namespace qv

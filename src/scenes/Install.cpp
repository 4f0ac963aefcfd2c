#include "scenes/Install.h"

#include "ads/AdsManager.h"
#include "ads/GoogleVideoReklam.h"
#include "ads/ReklamGiftReward.h"
#include "ads/ReklamInterstitialVideo2.h"
#include "ads/ReklamRewardedVideo.h"
#include "ads/RewardedVideoAir.h"
#include "board/DropItem.h"
#include "board/Inventory.h"
#include "board/InventorySlot.h"
#include "board/Slot.h"
#include "guide/BinHint.h"
#include "guide/Tutorial.h"
#include "income/Animation_seq.h"
#include "income/DataInGame.h"
#include "income/Gift.h"
#include "income/HighScore.h"
#include "income/ItemAI.h"
#include "income/ItemAir.h"
#include "income/ItemValue.h"
#include "income/LevelSystem.h"
#include "income/LoadingScreen.h"
#include "income/MoneyGiftMenu.h"
#include "income/MoneySystem.h"
#include "income/Run.h"
#include "online/CloudBackup.h"
#include "online/CodeRedeem.h"
#include "online/ConflictChoice.h"
#include "online/Data.h"
#include "online/Leaderboard.h"
#include "online/SaveCodePanel.h"
#include "online/TransferCode.h"
#include "platform/AudioService.h"
#include "platform/ComponentRegistry.h"
#include "platform/EmbeddedResources.h"
#include "platform/GameHost.h"
#include "scenes/BusyDots.h"
#include "scenes/CountryPicker.h"
#include "scenes/GameArt.h"
#include "scenes/GameScene.h"
#include "scenes/ProfileScene.h"
#include "scenes/SandboxScene.h"
#include "scenes/game/BelowBoard.h"
#include "scenes/game/CoverFade.h"
#include "scenes/game/DetourHand.h"
#include "scenes/game/Drifter.h"
#include "scenes/game/FollowRunner.h"
#include "scenes/game/PointingHand.h"
#include "scenes/game/ShowsAlone.h"
#include "scenes/game/TrackBuilder.h"
#include "scenes/game/UpgradeCaption.h"
#include "scenes/game/WordBadge.h"
#include "shop/BuyFastItem.h"
#include "shop/Shop.h"
#include "shop/ShopController.h"
#include "shop/ShopInv.h"
#include "shop/ShopSlot.h"
#include "shop/ShopSlotController.h"
#include "sound/GameSounds.h"
#include "sound/SoundCues.h"
#include "sound/SoundSettings.h"
#include "state/Constants.h"
#include "state/ItemDataBase.h"

namespace qv {

void InstallQuorvane(GameHost& host) {
    std::size_t count = 0;
    const EmbeddedResource* table = EmbeddedResourceTable(&count);
    host.resources().AddEmbedded(table, count);
    AddGamePictures(host.resources());
    host.art() = GameArt::FromResources(host.resources(), &host.log());

    // Each component's readable fields and operations come from beside its class.
    ComponentRegistry& r = host.registry();
    RegisterSandboxComponents(r);
    r.AddComponents<Constants, ItemDataBase, ItemUpgDataBase>();
    r.AddComponents<Inventory, InventorySlot, Slot, DropItem>();
    r.AddComponents<Run, ItemAI, ItemValue, MoneySystem, HighScore, LevelSystem, LoadingScreen,
                    Animation_seq, Gift, MoneyGiftMenu, DataInGame, ItemAir>();
    r.AddComponents<ShopController, ShopSlot, ShopInv, ShopUpgInv, ShopSlotController, Shop,
                    BuyFastItem>();
    r.AddComponents<AdsManager, GoogleVideoReklam, ReklamRewardedVideo, RewardedVideoAir,
                    ReklamGiftReward, ReklamInterstitialVideo2>();
    r.AddComponents<Tutorial, BinHint>();
    r.AddComponents<Data, Leaderboard, CountryPicker, BusyDots>();
    r.AddComponents<CloudBackup, TransferCode, SaveCodePanel, ConflictChoice, CodeRedeem>();
    r.AddComponents<SoundCues, SoundSettings>();
    // The scenes' own helpers: nothing to read, known so that no component goes unregistered.
    r.AddComponents<game::BelowBoard, game::CoverFade, game::DetourHand, game::Drifter,
                    game::FollowRunner, game::PointingHand, game::ShowsAlone, game::UpgradeCaption,
                    game::WordBadge>();
    game::AddTrackComponents(r);

    if (AudioService* audio = host.backend().audio) {
        audio->Load(GameSoundBook());
        SoundSettings::ApplySaved(host.prefs(), *audio);
    }

    Engine& engine = host.engine();
    engine.RegisterScene(0, "profile", BuildProfileScene);
    engine.RegisterScene(1, "game", BuildGameScene);
    engine.RegisterScene(100, "sandbox", BuildSandboxScene);
    engine.RegisterScene(101, "leaderboard", BuildLeaderboardScene);
}

}  // namespace qv

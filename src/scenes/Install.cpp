#include "scenes/Install.h"

#include "ads/AdsFields.h"
#include "board/BoardFields.h"
#include "guide/GuideFields.h"
#include "income/IncomeFields.h"
#include "online/OnlineFields.h"
#include "platform/AudioService.h"
#include "platform/EmbeddedResources.h"
#include "platform/GameHost.h"
#include "scenes/GameArt.h"
#include "scenes/GameScene.h"
#include "scenes/ProfileScene.h"
#include "scenes/SandboxScene.h"
#include "shop/ShopFields.h"
#include "sound/GameSounds.h"
#include "sound/SoundFields.h"
#include "sound/SoundSettings.h"
#include "state/StateFields.h"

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
    RegisterConstants(r);
    RegisterItemDataBase(r);
    RegisterInventory(r);
    RegisterInventorySlot(r);
    RegisterDropItem(r);
    RegisterRun(r);
    RegisterItemAI(r);
    RegisterItemValue(r);
    RegisterMoneySystem(r);
    RegisterHighScore(r);
    RegisterLevelSystem(r);
    RegisterLoadingScreen(r);
    RegisterAnimationSeq(r);
    RegisterGift(r);
    RegisterMoneyGiftMenu(r);
    RegisterDataInGame(r);
    RegisterShopController(r);
    RegisterShopSlot(r);
    RegisterShopShelves(r);
    RegisterBuyFastItem(r);
    RegisterAdsManager(r);
    RegisterGoogleVideoReklam(r);
    RegisterRewardOffers(r);
    RegisterTutorial(r);
    RegisterBinHint(r);
    RegisterData(r);
    RegisterLeaderboard(r);
    RegisterProfileSceneComponents(r);
    RegisterSoundCues(r);
    RegisterSoundSettings(r);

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

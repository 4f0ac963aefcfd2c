#include "scenes/game/LevelBuilder.h"

#include <algorithm>
#include <memory>

#include "income/Animation_seq.h"
#include "income/HighScore.h"
#include "income/LevelSystem.h"
#include "income/LoadingScreen.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/MeshRenderer.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "scenes/game/CoverFade.h"
#include "scenes/game/ExplosionFrames.h"
#include "scenes/game/GameParts.h"
#include "scenes/game/SceneKit.h"
#include "shop/BuyFastItem.h"

namespace qv::game {

namespace {

constexpr Color kDim{0, 0, 0, 170};
constexpr Color kAnnouncement{10, 14, 28, 215};
constexpr Color kDate{176, 188, 214, 255};
constexpr Color kAward{92, 178, 96, 255};

// The era whose colours the pictures drawn at start take.
int CurrentEra(Scene& scene) {
    return std::clamp(scene.engine().prefs().GetInt("level"), 1, kEraBackgrounds);
}

GameObject* Tile(Scene& scene, const char* name, Rect r, GameObject& parent) {
    GameObject* o = Box(scene, name, r, &parent);
    o->AddComponent<Image>()->raycastTarget = false;
    return o;
}

}  // namespace

void BuildAnnouncement(Scene& scene, GameParts& parts) {
    LevelSystem& levels = *parts.levels;
    // Over the board, whose slots hide while it shows; touches pass through it.
    GameObject* card = Box(scene, "NewItemMerge", {90, 900, 900, 560});
    Panel(*card, kAnnouncement, false, kRoundLarge);
    // The explosion behind the new kind: frames drawn at start, played on a shared material.
    GameObject* boom = Box(scene, "Boom", {440, 40, 520, 520}, card);
    auto* renderer = boom->AddComponent<MeshRenderer>();
    renderer->sharedMaterial = std::make_shared<Material>();
    auto* sequence = boom->AddComponent<Animation_seq>();
    // Its pictures are drawn by DrawExplosion, after this.
    for (int f = 0; f < kExplosionFrames; ++f) sequence->frames.push_back(ExplosionFrameName(f));
    renderer->sharedMaterial->mainPicture = sequence->frames[0];
    Label(*Box(scene, "Title", {0, 24, 900, 64}, card), "New kind!", 56, TextAlign::Centre, kMoney);

    levels.NewItemMergeImage1 = Tile(scene, "Merged 1", {50, 230, 170, 170}, *card);
    Label(*Box(scene, "Plus", {220, 230, 80, 170}, card), "+", 80);
    levels.NewItemMergeImage2 = Tile(scene, "Merged 2", {300, 230, 170, 170}, *card);
    Label(*Box(scene, "Arrow", {470, 230, 110, 170}, card), "\xE2\x86\x92", 80);  // an arrow
    levels.NewItemMergeImage3 = Tile(scene, "New Kind", {590, 190, 250, 250}, *card);
    card->SetActive(false);
    levels.NewItemMerge = card;
}

void DrawExplosion(Scene& scene, int first, int end) {
    AddExplosionFrames(scene.engine().resources(), CurrentEra(scene), first, end);
}

void BuildLevelUp(Scene& scene, GameParts& parts) {
    LevelSystem& levels = *parts.levels;
    levels.env = parts.inventory;

    // The dimmed screen takes every touch, so nothing behind the card reacts.
    GameObject* screen = WholeScreen(scene, "LevelUp");
    Panel(*screen, kDim, true);
    GameObject* card = Box(scene, "Card", {70, 360, 940, 1120}, screen);
    Panel(*card, kPanel, true, kRoundLarge);
    Label(*Box(scene, "Caption", {0, 40, 940, 56}, card), "LEVEL", 44, TextAlign::Centre, kCaption);
    GameObject* badge = Box(scene, "Badge", {350, 110, 240, 240}, card);
    Panel(*badge, kMoney, false, kPill);
    levels.levelUpText =
        Label(*Fill(*badge, "Number", 0.0f), "", 140, TextAlign::Centre, kLabelDark);
    levels.levelUpName = Label(*Box(scene, "Name", {40, 380, 860, 84}, card), "", 70);
    levels.levelUpDate =
        Label(*Box(scene, "Date", {40, 470, 860, 56}, card), "", 42, TextAlign::Centre, kDate);
    // Tall enough for three lines: the renderer wraps a text that does not fit on one.
    levels.levelUpDesc = Label(*Box(scene, "Description", {60, 550, 820, 190}, card), "", 40);

    // The level gift of levels 2 to 5; collecting it adds the gift's score.
    GameObject* award = Box(scene, "Award", {120, 770, 700, 120}, card);
    Panel(*award, kAward, true, kPill);
    levels.awardText = Label(*Fill(*award, "Label", 0.0f), "Gift: 2 more slots! Collect", 44);
    auto* collect = Tappable(*award);
    collect->AddListener(*parts.highScore, "LevelGiftScore");
    collect->AddListener(levels, "LevelUpExit");
    award->SetActive(false);
    levels.award = award;

    Control(scene, "Continue", {270, 940, 400, 130}, card, kButton, "Continue", 56, levels,
            "LevelUpExit");
    screen->SetActive(false);
    levels.levelUp = screen;
}

void BuildLoadingCover(Scene& scene, GameParts& parts) {
    // The cover's owner stays shown; the cover itself is shown while the game gets ready.
    GameObject* holder = WholeScreen(scene, "Loading");
    auto* loading = holder->AddComponent<LoadingScreen>();
    loading->s = parts.constants;
    GameObject* cover = WholeScreen(scene, "LoadingCover", holder);
    Panel(*cover, kPanel, true);
    for (int era = 1; era <= kEraBackgrounds; ++era) {
        GameObject* bg = WholeScreen(scene, "Bg " + FormatInt(era), cover);
        bg->AddComponent<Image>("era " + FormatInt(era), kWhite)->raycastTarget = false;
        bg->SetActive(false);
        loading->bg.push_back(bg);
    }
    GameObject* title = Box(scene, "Title", {90, 700, 900, 220}, cover);
    Panel(*title, kAnnouncement, false, kRoundLarge);
    Label(*Fill(*title, "Label", 0.0f), "Quorvane", 130, TextAlign::Centre, kMoney);
    Label(*Box(scene, "Caption", {90, 960, 900, 70}, cover), "Loading\xE2\x80\xA6", 52);
    cover->SetActive(false);
    loading->loadingScreenObj = cover;

    // A copy that fades out once the cover has gone; it takes no touches.
    auto* fade = holder->AddComponent<CoverFade>();
    GameObject* copy = WholeScreen(scene, "CoverFade", holder);
    fade->background = copy->AddComponent<Image>("era 1", kWhite);
    fade->background->raycastTarget = false;
    GameObject* copyTitle = Box(scene, "Title", {90, 700, 900, 220}, copy);
    fade->titlePanel = Panel(*copyTitle, kAnnouncement, false, kRoundLarge);
    fade->title =
        Label(*Fill(*copyTitle, "Label", 0.0f), "Quorvane", 130, TextAlign::Centre, kMoney);
    copy->SetActive(false);
    fade->cover = cover;
    fade->copy = copy;
    // Quick buy shows the cover while the shop gets ready at start.
    if (parts.quickBuy) parts.quickBuy->ls = loading;
}

}  // namespace qv::game

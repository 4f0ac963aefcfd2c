#include "scenes/game/TutorialBuilder.h"

#include <string>

#include "ads/AdsManager.h"
#include "board/Inventory.h"
#include "guide/BinHint.h"
#include "guide/Tutorial.h"
#include "income/Run.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "scenes/game/BelowBoard.h"
#include "scenes/game/DetourHand.h"
#include "scenes/game/FollowRunner.h"
#include "scenes/game/GameParts.h"
#include "scenes/game/PointingHand.h"
#include "scenes/game/SceneKit.h"
#include "shop/BuyFastItem.h"
#include "state/Constants.h"

namespace qv::game {

namespace {

constexpr const char* kGuide = "portrait-\xF0\x9F\xA7\x94";  // a bearded guide
constexpr const char* kHand = "glyph-\xF0\x9F\x91\x86";      // a finger pointing up
constexpr Color kDim{0, 0, 0, 96};
constexpr Color kCard{250, 244, 230, 250};
constexpr Color kCardText{40, 34, 28, 255};
constexpr Color kOk{64, 170, 92, 255};
constexpr Rect kCardArea{40, 1376, 1000, 336};  // below the first three rows of the board
// Under the speech card's portrait, clear of its button, and under an instruction's banner.
constexpr Rect kSkipArea{64, 1624, 300, 76};

// What the guide says, panel by panel.
constexpr const char* kSpeech[] = {
    "Hello, I am Grog! These are your racers. Let me show you how to make them faster.",
    "You have one snail. Tap Quick buy to get another one.",
    "Two alike make a faster kind. Drag one snail onto the other!",
    "A tortoise! Racers earn money on the track. Drag it there.",
    "Now you have two tortoises. Tap the one that runs to call it back, then merge them.",
    "Double speed makes every lap come twice as fast. This time it is free!",
};

// Below the board while it has room there; once the board has grown, over the lane's row and
// the board's first row, so the track and the rest of the board stay in sight. Shorter than the
// guide's other cards to fit between the track and the board's second row.
constexpr Rect kBinCardArea{40, kLaneRow.y, 1000, 296};
static_assert(kBinCardArea.y >= kTrackArea.y + kTrackArea.h);
static_assert(kBinCardArea.y + kBinCardArea.h <= kBoardArea.y + kSlotCell.y + kSlotGap);
constexpr const char* kBinSpeech =
    "Your board is full! Drag an item you do not need onto the Bin to make room.";

Rect SlotRect(int i) {
    const int col = i % kColumns, row = i / kColumns;
    return {kBoardArea.x + col * (kSlotCell.x + kSlotGap),
            kBoardArea.y + row * (kSlotCell.y + kSlotGap), kSlotCell.x, kSlotCell.y};
}

Rect Union(Rect a, Rect b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The screen dimmed a little everywhere but round `hole`; it takes no touches.
void Dim(Scene& scene, GameObject& parent, Rect hole) {
    const float pad = 16.0f;
    const Rect h{hole.x - pad, hole.y - pad, hole.w + 2 * pad, hole.h + 2 * pad};
    const Rect parts[] = {{0, 0, 1080, h.y},
                          {0, h.y + h.h, 1080, 1920 - (h.y + h.h)},
                          {0, h.y, h.x, h.h},
                          {h.x + h.w, h.y, 1080 - (h.x + h.w), h.h}};
    int n = 0;
    for (const Rect& r : parts) {
        if (r.w <= 0 || r.h <= 0) continue;
        GameObject* dim = Box(scene, "Dim " + FormatInt(n++), r, &parent);
        // The pieces above and below the hole reach a tall screen's edges.
        dim->rect.reachTop = r.y <= 0.0f;
        dim->rect.reachBottom = r.y + r.h >= 1920.0f;
        Panel(*dim, kDim);
    }
}

// An instruction: the dim round its target and a banner saying what to do.
GameObject* Instruction(Scene& scene, GameObject& holder, const std::string& name, Rect target,
                        const char* text) {
    GameObject* step = WholeScreen(scene, name, &holder);
    Dim(scene, *step, target);
    GameObject* banner = Box(scene, "Banner", {90, 1420, 900, 150}, step);
    Panel(*banner, kCard, false, kRoundLarge);
    Label(*Fill(*banner, "Label", 16.0f), text, 50, TextAlign::Centre, kCardText);
    step->SetActive(false);
    return step;
}

// The guide's card: his portrait, what he says and a control that moves on.
GameObject* SpeechCard(Scene& scene, GameObject& holder, const std::string& name, Rect r,
                       const char* speech, const char* caption, Component& target,
                       const char* operation, Arg arg) {
    GameObject* card = Box(scene, name, r, &holder);
    Panel(*card, kCard, true, kRoundLarge);
    Box(scene, "Portrait", {24, 24, 210, 210}, card)->AddComponent<Image>(kGuide)->raycastTarget =
        false;
    // The button keeps to the card's foot and the speech fills the room above it.
    const float okTop = r.h - 92.0f;
    Label(*Box(scene, "Speech", {256, 20, 720, okTop - 24.0f}, card), speech, 42, TextAlign::Left,
          kCardText);
    GameObject* ok = Box(scene, "Ok", {740, okTop, 236, 76}, card);
    Panel(*ok, kOk, true, kRoundLarge);
    Tappable(*ok)->AddListener(target, operation, std::move(arg));
    Label(*Fill(*ok, "Label", 0.0f), caption, 42);
    card->SetActive(false);
    return card;
}

GameObject* Hand(Scene& scene, GameObject& holder, const std::string& name, Vec2 from, Vec2 to) {
    GameObject* hand = scene.CreateObject(name, &holder);
    hand->rect.anchor = {0.0f, 0.0f};
    hand->rect.pivot = {0.5f, 0.08f};  // the fingertip
    hand->rect.size = {130.0f, 130.0f};
    hand->AddComponent<Image>(kHand)->raycastTarget = false;
    auto* gesture = hand->AddComponent<PointingHand>();
    gesture->from = from;
    gesture->to = to;
    hand->SetActive(false);
    return hand;
}

}  // namespace

void BuildTutorial(Scene& scene, GameParts& parts) {
    scene.engine().resources().AddPicture(kGuide, 256, 256);
    scene.engine().resources().AddPicture(kHand, 160, 160);

    GameObject* holder = WholeScreen(scene, "Tutorial");
    auto* guide = holder->AddComponent<Tutorial>();
    guide->env = parts.inventory;
    guide->s = parts.constants;
    guide->RunItem = parts.run ? parts.run->slotRunNumberText : nullptr;

    // The guide's speech panels; each control moves the guide on.
    for (int i = 0; i < 6; ++i)
        guide->CaveMan.push_back(SpeechCard(scene, *holder, "CaveMan " + FormatInt(i), kCardArea,
                                            kSpeech[i], i == 5 ? "Show me" : "OK", *guide,
                                            "CaveManButton", Arg{std::int64_t{i}}));

    // Instructions, each with the rest of the screen dimmed round its target.
    const Rect quick = parts.quickBuy ? parts.quickBuy->gameObject().WorldRect() : SlotRect(2);
    const Rect track = kTrackArea;
    guide->Step.push_back(nullptr);  // entry 0 is never used
    guide->Step.push_back(Instruction(scene, *holder, "Step 1", quick, "Tap Quick buy"));
    guide->Step.push_back(Instruction(scene, *holder, "Step 2", Union(SlotRect(0), SlotRect(1)),
                                      "Drag one onto its twin"));
    guide->Step.push_back(
        Instruction(scene, *holder, "Step 3", Union(SlotRect(0), track), "Drag it onto the track"));
    guide->Step.push_back(Instruction(scene, *holder, "Step 4", SlotRect(1), "Tap the gift box"));
    guide->Step.push_back(Instruction(scene, *holder, "Step 5", Union(SlotRect(0), track),
                                      "Tap the runner to call it back"));
    // The last step: double speed, free this once.
    GameObject* speed = Box(scene, "Step 6", kCardArea, holder);
    Panel(*speed, kCard, true, kRoundLarge);
    Label(*Box(scene, "Label", {40, 30, 920, 120}, speed), "Double speed, free this time", 52,
          TextAlign::Centre, kCardText);
    GameObject* tryIt = Box(scene, "Try", {250, 170, 500, 120}, speed);
    Panel(*tryIt, {150, 92, 230, 255}, true, kPill);
    Label(*Fill(*tryIt, "Label", 0.0f), "\xE2\x96\xB6 Try x2 speed", 48);
    if (auto* dispatcher = parts.constants->gameObject().GetComponent<AdsManager>())
        Tappable(*tryIt)->AddListener(*dispatcher, "TutorialX2");
    speed->SetActive(false);
    guide->Step.push_back(speed);

    // The hands: merge (slot 1 onto slot 0), send (slot 0 to the track), call back (a tap on
    // the runner on the track), open (a tap on slot 1).
    const Vec2 first = SlotRect(0).Centre(), second = SlotRect(1).Centre();
    const Vec2 lane{track.x + track.w * 0.5f, track.y + track.h * 0.45f};
    guide->StepHand.push_back(Hand(scene, *holder, "Hand 0", second, first));
    guide->StepHand.push_back(Hand(scene, *holder, "Hand 1", first, lane));
    GameObject* callBack = Hand(scene, *holder, "Hand 2", first, first);
    auto* follow = callBack->AddComponent<FollowRunner>();
    follow->run = parts.run;
    follow->hand = callBack->GetComponent<PointingHand>();
    guide->StepHand.push_back(callBack);
    guide->StepHand.push_back(Hand(scene, *holder, "Hand 3", second, second));

    // Detours, in the order of Tutorial::Move: what to do when an instruction cannot be done.
    // Buying taps Quick buy; the others show their hand on the slots the guide names.
    const Rect board = Union(SlotRect(0), SlotRect(5));
    const struct {
        Rect target;
        const char* text;
    } detours[] = {
        {quick, "Tap Quick buy for another snail"},
        {board, "Drag a snail onto the other snail"},
        {board, "Drag a tortoise onto the other tortoise"},
        {board, "Tap a runner's slot to call it back"},
    };
    const Vec2 buyAt{quick.x + quick.w * 0.5f, quick.y + quick.h * 0.4f};  // on its picture
    for (const auto& d : detours) {
        const int i = static_cast<int>(guide->Detour.size());
        GameObject* panel = Instruction(scene, *holder, "Detour " + FormatInt(i), d.target, d.text);
        GameObject* hand = Hand(scene, *panel, "Hand", buyAt, buyAt);
        hand->SetActive(true);
        if (i != Tutorial::kBuy) {
            auto* aim = hand->AddComponent<DetourHand>();
            aim->guide = guide;
            aim->hand = hand->GetComponent<PointingHand>();
            aim->picture = hand->GetComponent<Image>();
        }
        guide->Detour.push_back(panel);
    }

    // A way out while the guided steps run: the guide ends and gift boxes start to fall.
    guide->Skip = Control(scene, "SkipTutorial", kSkipArea, nullptr, kSkip, "Skip tutorial", 38,
                          *parts.inventory, "SkipTutorial", kLabelDark);
    guide->Skip->SetActive(false);

    // The first full board: the guide's line about the Bin, with a hand carrying an item from
    // the board to the Bin.
    GameObject* binHolder = WholeScreen(scene, "BinHint");
    auto* binHint = binHolder->AddComponent<BinHint>();
    GameObject* line = WholeScreen(scene, "Line", binHolder);
    GameObject* card =
        SpeechCard(scene, *line, "Card", kBinCardArea, kBinSpeech, "OK", *binHint, "Close", Arg{});
    auto* place = card->AddComponent<BelowBoard>();
    place->env = parts.inventory;
    place->fallbackY = kBinCardArea.y;
    card->SetActive(true);
    if (GameObject* bin = scene.Find("BottomBar/Trash"))
        Hand(scene, *line, "Hand", SlotRect(4).Centre(), bin->WorldRect().Centre())
            ->SetActive(true);
    line->SetActive(false);
    binHint->Panel = line;
}

}  // namespace qv::game

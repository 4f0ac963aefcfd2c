/*
 * Builds the conflict panel and the code screen from scene objects and hands their panels, texts
 * and fields to the ConflictChoice and CodeRedeem components as bare pointers. AddConflictChoice
 * has to run first, because the other two builders take its component by reference. Controls are
 * tied to a component by an operation name. Both screens are left inactive once built.
 */
#include "scenes/CloudScreens.h"

#include "online/CodeRedeem.h"
#include "online/ConflictChoice.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/InputField.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "scenes/BusyDots.h"
#include "scenes/game/SceneKit.h"

namespace qv {

using namespace game;

namespace {
constexpr Color kDim{0, 0, 0, 170};
constexpr Color kCard{22, 30, 56, 250};
constexpr Color kSide{34, 46, 84, 255};
constexpr Color kChoose{46, 170, 96, 255};
}  // namespace

// The component sits on an object of its own, not on the panel, so hiding the panel does not
// deactivate its owner.
ConflictChoice* AddConflictChoice(Scene& scene) {
    return scene.CreateObject("Conflict")->AddComponent<ConflictChoice>();
}

void BuildConflictPanel(Scene& scene, ConflictChoice& choice) {
    GameObject* screen = WholeScreen(scene, "ConflictPanel");
    Panel(*screen, kDim, true);
    constexpr float kW = 1000.0f, kH = 1160.0f;
    // Centred on a 1080 by 1920 canvas: 40 free on each side, and (1920 - 1160) / 2 = 380 above
    // and below.
    GameObject* card = Box(scene, "Card", {40.0f, (1920.0f - kH) * 0.5f, kW, kH}, screen);
    Panel(*card, kCard, true, kRoundLarge);
    Label(*Box(scene, "Title", {20, 30, kW - 40, 90}, card), "Which game do you keep?", 62);
    Label(*Box(scene, "Note", {40, 125, kW - 80, 165}, card),
          "This device holds a game already. The one you do not choose stays on this device "
          "for a week.",
          38, TextAlign::Centre, kCaption);
    // The five arrays run in parallel: index 0 is this device's game, index 1 the incoming one.
    // Reordering one alone would put a caption over the wrong operation.
    const char* captions[2] = {"On this device", "From the code"};
    const char* names[2] = {"Here", "Incoming"};
    const char* buttons[2] = {"Keep this one", "Use this one"};
    const char* operations[2] = {"KeepHere", "UseIncoming"};
    const char* controls[2] = {"Keep", "Use"};
    for (int i = 0; i < 2; ++i) {
        // The sides start at 30 and 510 and are 460 wide, which leaves a gap of 20 between them
        // and 30 at the card's right edge.
        const float x = 30.0f + i * 480.0f;
        GameObject* side = Box(scene, names[i], {x, 305, 460, 660}, card);
        Panel(*side, kSide, false, kRound);
        Label(*Box(scene, "Caption", {10, 20, 440, 70}, side), captions[i], 48, TextAlign::Centre,
              kMoney);
        Text* summary =
            Label(*Box(scene, "Summary", {20, 110, 420, 520}, side), "", 42, TextAlign::Centre);
        (i == 0 ? choice.hereText : choice.incomingText) = summary;
        // A child of the card, not of the side, so its position is in the card's units: x is 50 or
        // 530, centred under the side, and y 990 clears the side's end at 965.
        Control(scene, controls[i], {x + 20.0f, 990, 420, 140}, card, kChoose, buttons[i], 50,
                choice, operations[i]);
    }
    screen->SetActive(false);
    choice.panel = screen;
}

CodeRedeem* BuildCodeScreen(Scene& scene, GameObject& part, ConflictChoice& choice) {
    GameObject* holder = scene.CreateObject("Redeem");
    auto* redeem = holder->AddComponent<CodeRedeem>();
    redeem->conflict = &choice;
    // Below the send control, where the first screen has room.
    const Rect at = part.WorldRect();
    // Taking off the part's top puts the control at canvas height 1760 wherever the part lies: a
    // part at 300 gives a local y of 1460. The part must therefore be placed before this call. The
    // x of 150 is not corrected and stays relative to the part.
    Control(scene, "HaveCode", {150.0f, 1760.0f - at.y, 600.0f, 130.0f}, &part, kSide,
            "I have a code", 52, *redeem, "Open");

    GameObject* screen = WholeScreen(scene, "CodePanel");
    Panel(*screen, Color{18, 26, 52, 255}, true);
    Label(*Box(scene, "Title", {40, 170, 1000, 110}, screen), "I have a code", 84);
    Label(*Box(scene, "Hint", {60, 300, 960, 170}, screen),
          "Bring your game from another device: type the transfer code it showed, with your "
          "nickname, or paste a save code.",
          44, TextAlign::Centre, kCaption);
    const char* captions[2] = {"Transfer code or save code", "Your nickname"};
    const char* placeholders[2] = {"K7QM-2XPR", "Type your nickname"};
    InputField* fields[2] = {};
    for (int i = 0; i < 2; ++i) {
        // The rows start at 520 and 780. Each field begins 70 below its caption and ends at 730 or
        // 990, clear of the next caption and of the buttons at 1080.
        const float y = 520.0f + i * 260.0f;
        Label(*Box(scene, i == 0 ? "CodeCaption" : "NameCaption", {100, y, 880, 64}, screen),
              captions[i], 46, TextAlign::Left, kCaption);
        GameObject* f = Box(scene, i == 0 ? "Code" : "Nickname", {90, y + 70, 900, 140}, screen);
        fields[i] = f->AddComponent<InputField>();
        fields[i]->placeholder = placeholders[i];
        fields[i]->fontSize = 60.0f;
        fields[i]->background = Color{250, 250, 252, 255};
    }
    // Only the nickname gets a characterLimit here; the code field, which also takes a save code,
    // gets shownCharacters instead.
    fields[0]->shownCharacters = 14;
    fields[1]->characterLimit = 24;
    redeem->codeField = fields[0];
    redeem->nameField = fields[1];
    // Submitting the nickname runs Redeem, the operation the Restore control names. The lambda
    // keeps a bare pointer, so the component has to live as long as the field does.
    fields[1]->onSubmit = [redeem] { redeem->Redeem(); };
    Control(scene, "Restore", {90, 1080, 560, 160}, screen, kChoose, "Restore", 68, *redeem,
            "Redeem");
    Control(scene, "Back", {690, 1080, 300, 160}, screen, kSide, "Back", 60, *redeem, "Close");
    redeem->statusText = Label(*Box(scene, "Status", {60, 1280, 960, 200}, screen), "", 48,
                               TextAlign::Centre, Color{255, 206, 96, 255});
    GameObject* busy = Box(scene, "Busy", {455, 1500, 170, 170}, screen);
    busy->AddComponent<BusyDots>();
    // Hidden until something activates it; BusyDots then starts its ring afresh in OnEnable.
    busy->SetActive(false);
    redeem->loadingbar = busy;
    screen->SetActive(false);
    redeem->panel = screen;
    return redeem;
}

}  // namespace qv

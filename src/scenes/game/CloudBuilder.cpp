/*
 * Builds the cloud save in two steps: first its components, linked to each other and left in
 * `parts`, then the panels they work with. Each panel builder here gives its component the texts
 * and the screen object it needs, and binds the buttons to that component's operations by name.
 * The screens made here start hidden. BuildCloudSave has to run before BuildCloudPanels, which
 * builds nothing when one of the four components is null.
 */
#include "scenes/game/CloudBuilder.h"

#include "online/CloudBackup.h"
#include "online/ConflictChoice.h"
#include "online/SaveCodePanel.h"
#include "online/TransferCode.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/InputField.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "scenes/CloudScreens.h"
#include "scenes/game/GameParts.h"
#include "scenes/game/SceneKit.h"

namespace qv::game {

namespace {

constexpr Color kDim{0, 0, 0, 170};
constexpr Color kCard{22, 30, 56, 250};
constexpr Color kDone{92, 178, 96, 255};
constexpr Color kStatus{255, 206, 96, 255};
constexpr Color kNoticeCard{150, 60, 40, 250};
constexpr float kCardWidth = 900.0f;

// A dimmed screen with a centred card and its title; a tap beside the card does nothing, so
// a code is not lost to a stray touch.
GameObject* Card(Scene& scene, const char* name, float height, const char* title,
                 GameObject*& screen) {
    // The caller gets two objects: the card as the result, to put the contents on, and the whole
    // screen through `screen`, which is the one to show or hide.
    screen = WholeScreen(scene, name);
    Panel(*screen, kDim, true);
    // Centred on the 1080 by 1920 canvas: a height of 980 puts the card at x 90, y 470.
    GameObject* card =
        Box(scene, "Card",
            {(1080.0f - kCardWidth) * 0.5f, (1920.0f - height) * 0.5f, kCardWidth, height}, screen);
    Panel(*card, kCard, true, kRoundLarge);
    Label(*Box(scene, "Title", {20, 36, kCardWidth - 40, 90}, card), title, 64);
    screen->SetActive(false);
    return card;
}

void BuildTransferCard(Scene& scene, TransferCode& transfer) {
    GameObject* screen = nullptr;
    GameObject* card = Card(scene, "TransferPanel", 980, "Move to another device", screen);
    transfer.codeText = Label(*Box(scene, "Code", {20, 160, kCardWidth - 40, 170}, card), "----",
                              130, TextAlign::Centre, kMoney);
    transfer.timeText = Label(*Box(scene, "Time", {20, 340, kCardWidth - 40, 70}, card), "", 46,
                              TextAlign::Centre, kCaption);
    transfer.statusText = Label(*Box(scene, "Status", {50, 430, kCardWidth - 100, 240}, card), "",
                                44, TextAlign::Centre, kStatus);
    Control(scene, "NewCode", {60, 790, 370, 140}, card, kButton, "New code", 52, transfer,
            "AskCode");
    Control(scene, "Done", {470, 790, 370, 140}, card, kDone, "Done", 52, transfer, "Close");
    // Done calls the component's Close and not the screen itself, so the component needs this
    // pointer to reach its own panel.
    transfer.panel = screen;
}

void BuildSaveCodeCard(Scene& scene, SaveCodePanel& saveCode) {
    GameObject* screen = nullptr;
    GameObject* card = Card(scene, "SaveCodePanel", 1060, "Save code", screen);
    Label(*Box(scene, "Hint", {50, 125, kCardWidth - 100, 150}, card),
          "Your whole game as a text: keep it, or paste one here to bring its game to this "
          "device.",
          36, TextAlign::Centre, kCaption);
    GameObject* field = Box(scene, "Field", {50, 280, kCardWidth - 100, 140}, card);
    saveCode.field = field->AddComponent<InputField>();
    saveCode.field->placeholder = "Paste a save code";
    saveCode.field->fontSize = 44.0f;
    saveCode.field->shownCharacters = 12;
    // Three equal buttons and two gaps of 20 fill the 800 between the margins: w is 760 / 3, about
    // 253, so they start at 50, about 323 and about 597, and the last ends at 850.
    const float w = (kCardWidth - 100 - 40) / 3.0f;
    Control(scene, "Copy", {50, 450, w, 140}, card, kButton, "Copy", 50, saveCode, "CopyCode");
    Control(scene, "Paste", {70 + w, 450, w, 140}, card, kButton, "Paste", 50, saveCode,
            "PasteCode");
    Control(scene, "Restore", {90 + 2 * w, 450, w, 140}, card, kButton, "Restore", 50, saveCode,
            "RestoreCode");
    saveCode.statusText = Label(*Box(scene, "Status", {50, 620, kCardWidth - 100, 220}, card), "",
                                42, TextAlign::Centre, kStatus);
    Control(scene, "Done", {(kCardWidth - 400) * 0.5f, 880, 400, 140}, card, kDone, "Done", 52,
            saveCode, "Close");
    saveCode.panel = screen;
}

// Laid out without Card, which fixes the width and the face colour. At 960 by 640 from (60, 640)
// this card is centred as well.
void BuildMovedNotice(Scene& scene, CloudBackup& backup) {
    GameObject* screen = WholeScreen(scene, "MovedNotice");
    Panel(*screen, kDim, true);
    GameObject* card = Box(scene, "Card", {60, 640, 960, 640}, screen);
    Panel(*card, kNoticeCard, true, kRoundLarge);
    Label(*Box(scene, "Title", {20, 30, 920, 90}, card), "Your game moved", 64);
    // Empty at first: the backup component holds the pointer and can set the words before the
    // notice is shown.
    backup.noticeText =
        Label(*Box(scene, "Text", {40, 140, 880, 300}, card), "", 44, TextAlign::Centre);
    Control(scene, "OK", {280, 470, 400, 140}, card, kDone, "OK", 56, backup, "Dismiss");
    screen->SetActive(false);
    backup.notice = screen;
}

}  // namespace

void BuildCloudSave(Scene& scene, GameParts& parts) {
    GameObject* root = scene.CreateObject("CloudSave");
    parts.backup = root->AddComponent<CloudBackup>();
    parts.transfer = root->AddComponent<TransferCode>();
    parts.saveCode = root->AddComponent<SaveCodePanel>();
    parts.conflict = AddConflictChoice(scene);
    // The links come after the components are made, because each stores a pointer to another one.
    parts.saveCode->conflict = parts.conflict;
    parts.transfer->backup = parts.backup;
}

void BuildCloudPanels(Scene& scene, GameParts& parts) {
    // All or nothing: the builders below dereference these pointers without a check of their own.
    if (!parts.transfer || !parts.saveCode || !parts.conflict || !parts.backup) return;
    BuildTransferCard(scene, *parts.transfer);
    BuildSaveCodeCard(scene, *parts.saveCode);
    BuildConflictPanel(scene, *parts.conflict);
    // Roots are drawn in creation order, so the notice, built last, lies over the other cloud
    // panels.
    BuildMovedNotice(scene, *parts.backup);
}

}  // namespace qv::game

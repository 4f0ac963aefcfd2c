/*
 * Builds the sound settings in two steps that share parts.settings. The first makes the gear
 * button, the SoundSettings component it opens and the SoundCues component; the second makes the
 * hidden card whose rows, Done button and surroundings call back into that component. The card
 * grows by two rows and a status line when the transfer and save code parts are both present.
 */
#include "scenes/game/SettingsBuilder.h"

#include <string>

#include "board/Inventory.h"
#include "income/Run.h"
#include "online/CloudBackup.h"
#include "online/SaveCodePanel.h"
#include "online/TransferCode.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "scenes/game/GameLayout.h"
#include "scenes/game/GameParts.h"
#include "scenes/game/SceneKit.h"
#include "sound/SoundCues.h"
#include "sound/SoundSettings.h"
#include "state/ItemDataBase.h"

namespace qv::game {

namespace {

constexpr Color kDim{0, 0, 0, 150};
constexpr Color kCard{22, 30, 56, 245};
constexpr Color kRow{58, 116, 222, 255};
constexpr Color kDone{92, 178, 96, 255};

// Left of the board's first row, where nothing else sits: at least 44 CSS pixels on a
// 390-pixel phone (122 canvas pixels).
constexpr Rect kGear{(kBoardArea.x - 128.0f) * 0.5f, kBoardArea.y + 22.0f, 128.0f, 128.0f};

// The card's rows, top to bottom; a new setting is one more row.
constexpr float kCardWidth = 820.0f;
constexpr float kRowHeight = 150.0f;
constexpr float kRowGap = 30.0f;
constexpr float kTitleHeight = 170.0f;

GameObject* Row(Scene& scene, GameObject& card, int index, const char* name, Component& target,
                const char* operation, std::string caption = {}) {
    // Rows are 180 apart, height plus gap, so rows 0 to 3 start at 170, 350, 530 and 710.
    const float y = kTitleHeight + index * (kRowHeight + kRowGap);
    return Control(scene, name, {60.0f, y, kCardWidth - 120.0f, kRowHeight}, &card, kRow,
                   std::move(caption), 58, target, operation);
}

}  // namespace

void BuildSettingsButton(Scene& scene, GameParts& parts) {
    GameObject* root = WholeScreen(scene, "Settings");
    auto* settings = root->AddComponent<SoundSettings>();
    parts.settings = settings;

    GameObject* gear = Box(scene, "Gear", kGear, root);
    Panel(*gear, kBar, true, kPill);
    Tappable(*gear)->AddListener(*settings, "Open");
    // U+2699 GEAR; fonts without it fall back to the word.
    Label(*Fill(*gear, "Label", 0.0f), "\xE2\x9A\x99", 76, TextAlign::Centre, kWhite);

    auto* cues = root->AddComponent<SoundCues>();
    cues->s = parts.constants;
    cues->ms = parts.money;
    cues->env = parts.inventory;
    // The pointer is copied here, so BuildWarning has to run first for the cues to get the warning
    // it makes; the same goes for the run's laneFull below.
    if (parts.database) cues->boardWarning = parts.database->warning;
    if (parts.run) cues->laneFull = parts.run->laneFull;
}

// Runs after BuildSettingsButton and builds nothing if that has not set parts.settings. The
// transfer, saveCode and backup parts are read during the call, so setting them later adds no rows
// and no status line.
void BuildSettingsPanel(Scene& scene, GameParts& parts) {
    SoundSettings* settings = parts.settings;
    if (!settings) return;
    GameObject* screen = WholeScreen(scene, "SettingsPanel");
    Panel(*screen, kDim, true);
    // A tap beside the card closes the panel, as its button does.
    Tappable(*screen)->AddListener(*settings, "Close");

    // The two extra rows come as a pair: with only one of the parts present, neither is shown.
    const int rows = parts.transfer && parts.saveCode ? 4 : 2;
    // The backup's line sits under the rows.
    constexpr float kStatusHeight = 80.0f;
    // The status line's 80 is counted even with two rows. Two rows give 170 + 360 + 80 + 190 =
    // 800, so the card starts at y 560; four give 1160 and start at 380. The last 190 holds the
    // Done button: a gap of 20, its 130 and a margin of 40.
    const float height = kTitleHeight + rows * (kRowHeight + kRowGap) + kStatusHeight + 190.0f;
    GameObject* card =
        Box(scene, "Card",
            {(1080.0f - kCardWidth) * 0.5f, (1920.0f - height) * 0.5f, kCardWidth, height}, screen);
    Panel(*card, kCard, true, kRoundLarge);
    Tappable(*card);  // a tap on the card itself is not a tap beside it
    Label(*Box(scene, "Title", {0, 40, kCardWidth, 100}, card), "Settings", 68);

    GameObject* sound = Row(scene, *card, 0, "Sound", *settings, "ToggleSound");
    // Row passes no caption for sound and music; SoundSettings is given their text and face
    // instead, so that it can change both.
    settings->soundText = sound->FindChild("Label")->GetComponent<Text>();
    settings->soundFace = sound->GetComponent<Image>();
    GameObject* music = Row(scene, *card, 1, "Music", *settings, "ToggleMusic");
    settings->musicText = music->FindChild("Label")->GetComponent<Text>();
    settings->musicFace = music->GetComponent<Image>();
    if (rows == 4) {
        Row(scene, *card, 2, "Move", *parts.transfer, "Open", "Move to another device");
        Row(scene, *card, 3, "SaveCode", *parts.saveCode, "Open", "Save code");
        const float y = kTitleHeight + rows * (kRowHeight + kRowGap);
        Text* line =
            Label(*Box(scene, "Backup", {40.0f, y, kCardWidth - 80.0f, kStatusHeight}, card), "",
                  40, TextAlign::Centre, kCaption);
        // Without a backup the line is still made, but nothing here ties it to a source and it
        // stays empty.
        if (parts.backup) parts.backup->statusText = line;
    }

    Control(scene, "Done", {(kCardWidth - 400.0f) * 0.5f, height - 170.0f, 400.0f, 130.0f}, card,
            kDone, "Done", 56, *settings, "Close");
    screen->SetActive(false);
    settings->panel = screen;
}

}  // namespace qv::game

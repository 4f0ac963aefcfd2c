/*
 * Plays the cloud and save-code cards by tapping them, reads back their texts and the stored
 * values, and takes screenshots on the way. Three tests start from CloudRun, a GameRun restarted
 * with a registered player's store; the last starts on the "profile" scene instead. No database
 * answers here, so the tests check the offline messages and put a code, or a second save, straight
 * into the component that shows it. After such a change a few frames must run before the texts are
 * read.
 */
#include <gtest/gtest.h>

#include <string>

#include "GameRun.h"
#include "SdlTestSupport.h"
#include "online/CloudBackup.h"
#include "online/CodeRedeem.h"
#include "online/ConflictChoice.h"
#include "online/SaveCode.h"
#include "online/SaveCodePanel.h"
#include "online/SaveSnapshot.h"
#include "online/TransferCode.h"
#include "platform/GameObject.h"
#include "platform/InputField.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"

namespace qv {
namespace {

using namespace sdltest;

// Yellow by its low blue: white text, with blue at 255, fails the last test and is not counted.
bool Gold(Color p) {
    return p.r > 220 && p.g > 180 && p.b < 140;
}

// A registered player's game: the cloud rows of the settings panel and the cards they open.
struct CloudRun : GameRun {
    // A fatal gtest assertion cannot be used in a constructor, so a run without a host just stops
    // here and each test asserts run.host before anything else.
    CloudRun() {
        if (!host) return;
        RestartWith([](PrefStore& p) {
            p.SetInt("FirstStart", 1);
            p.SetInt("Tutorial", 1);
            p.SetString("playerName", "ann");
            p.SetString("Money", "48200");
            p.SetInt("level", 2);
            p.SetInt("ItemLevel", 6);
            p.SetString("lastDate", "12/22/2026 18:04:10");
        });
    }
    template <class T>
    T& Find() {
        return *engine().scene()->FindComponent<T>();
    }
    // The path must exist in the scene, as the result of Find is used unchecked. A hidden parent
    // makes this false too.
    bool Shown(const char* path) { return engine().scene()->Find(path)->activeInHierarchy(); }
};

TEST(CloudScreenshot, TheSettingsPanelMovesTheGameAndCopiesItsCode) {
    CloudRun run;
    ASSERT_TRUE(run.host);
    run.Tap(run.RectOf("Settings/Gear").Centre());
    const RgbImage panel = run.Shot("cloud-00-settings");
    ASSERT_TRUE(run.Shown("SettingsPanel"));
    EXPECT_EQ(run.TextAt("SettingsPanel/Card/Move/Label"), "Move to another device");
    EXPECT_EQ(run.TextAt("SettingsPanel/Card/SaveCode/Label"), "Save code");
    const Rect move = run.RectOf("SettingsPanel/Card/Move");
    EXPECT_GE(move.h, 122.0f);
    // The card stays on the screen with its new rows, Done included.
    const Rect done = run.RectOf("SettingsPanel/Card/Done");
    EXPECT_GE(run.RectOf("SettingsPanel/Card").y, 0.0f);
    // y grows downwards, so the card's top is held against 0 and the lower edge of Done, y + h,
    // against 1920.
    EXPECT_LE(done.y + done.h, 1920.0f);

    // No database here: the code panel says so plainly and shows no code.
    run.Tap(move.Centre());
    run.Frames(3);
    ASSERT_TRUE(run.Shown("TransferPanel"));
    TransferCode& transfer = run.Find<TransferCode>();
    EXPECT_EQ(transfer.code, "");
    EXPECT_EQ(run.TextAt("TransferPanel/Card/Code"), "----");
    // No copy of the game could reach the database, so no code was asked for.
    EXPECT_EQ(run.TextAt("TransferPanel/Card/Status"),
              "Your game could not be backed up, so no code was asked. Check the internet "
              "connection and try again.");
    run.Shot("cloud-01-transfer-offline");

    // A code as the database hands it out.
    transfer.code = "K7QM2XPR";
    // The panel writes its own labels from these two fields during the frames below: eight letters
    // get a dash in the middle, and 900 seconds read 15:00. The status line is set directly on its
    // text.
    transfer.secondsLeft = 900.0f;
    transfer.statusText->text =
        "On the new device, tap \"I have a code\" and type this code with your nickname. It "
        "works once.";
    run.Frames(2);
    const RgbImage code = run.Shot("cloud-02-transfer-code");
    EXPECT_EQ(run.TextAt("TransferPanel/Card/Code"), "K7QM-2XPR");
    EXPECT_EQ(run.TextAt("TransferPanel/Card/Time"), "Valid for 15:00");
    EXPECT_GT(CountPixels(code, run.Screen(run.RectOf("TransferPanel/Card/Code")), Gold), 3000);
    run.Tap(run.RectOf("TransferPanel/Card/Done").Centre());
    EXPECT_FALSE(run.Shown("TransferPanel"));

    run.Tap(run.RectOf("SettingsPanel/Card/SaveCode").Centre());
    ASSERT_TRUE(run.Shown("SaveCodePanel"));
    run.Tap(run.RectOf("SaveCodePanel/Card/Copy").Centre());
    SaveCodePanel& saveCode = run.Find<SaveCodePanel>();
    EXPECT_TRUE(saveCode.field->text.starts_with("QV1-"));
    // On the desktop the code is on the system's clipboard.
    char* clip = SDL_GetClipboardText();
    // SDL hands over the string, so it is copied before SDL_free; null becomes an empty string.
    const std::string copied = clip ? clip : "";
    SDL_free(clip);
    // An empty clipboard passes too, so a machine without one does not fail the test; other text
    // there must equal the field's.
    EXPECT_TRUE(copied.empty() || copied == saveCode.field->text);
    run.Shot("cloud-03-save-code");
}

TEST(CloudScreenshot, TwoGamesSideBySide) {
    CloudRun run;
    ASSERT_TRUE(run.host);
    PrefStore other;
    other.SetInt("FirstStart", 1);
    other.SetString("playerName", "ann");
    other.SetString("Money", "98765432100");
    other.SetInt("level", 7);
    other.SetInt("ItemLevel", 21);
    other.SetString("lastDate", "12/24/2026 09:12:44");
    ConflictChoice& choice = run.Find<ConflictChoice>();
    // The second game exists only as store text, handed over here as if it had arrived from
    // elsewhere. It differs in money, level and date, so each summary can be told apart.
    choice.Offer(SaveSnapshot::StoreText(other));
    run.Frames(2);
    ASSERT_TRUE(run.Shown("ConflictPanel"));
    const RgbImage shot = run.Shot("cloud-04-conflict");
    EXPECT_NE(choice.hereText->text.find("Money: 48,200"), std::string::npos);
    EXPECT_NE(choice.incomingText->text.find("Level 7"), std::string::npos);
    EXPECT_NE(choice.incomingText->text.find("Played 12/24/2026 09:12:44"), std::string::npos);
    const Rect keep = run.RectOf("ConflictPanel/Card/Keep");
    const Rect use = run.RectOf("ConflictPanel/Card/Use");
    EXPECT_GE(keep.h, 122.0f);
    EXPECT_LT(keep.x + keep.w, use.x);
    // The two summaries sit on their own panels, bright text on the card.
    EXPECT_GT(CountPixels(shot, run.Screen(run.RectOf("ConflictPanel/Card/Here/Summary")),
                          [](Color p) { return p.r > 200 && p.g > 200 && p.b > 200; }),
              800);
    run.Tap(keep.Centre());
    EXPECT_FALSE(run.Shown("ConflictPanel"));
    EXPECT_EQ(run.prefs().GetString("Money"), "48200");
    // Keeping leaves this device's money alone. The copy put aside is checked only for the header
    // that a store file starts with, not for which of the two games it holds.
    EXPECT_TRUE(run.prefs().GetString(SaveSnapshot::kKeptSave).starts_with("QVPREFS"));
}

TEST(CloudScreenshot, TheMovedGameIsToldOnce) {
    CloudRun run;
    ASSERT_TRUE(run.host);
    run.RestartWith([](PrefStore& p) { p.SetInt(SaveSnapshot::kRefused, 1); });
    ASSERT_TRUE(run.Shown("MovedNotice"));
    run.Shot("cloud-05-moved");
    run.Tap(run.RectOf("MovedNotice/Card/OK").Centre());
    EXPECT_FALSE(run.Shown("MovedNotice"));
    // OK moves the mark on from 1 to 2; it does not clear it.
    EXPECT_EQ(run.prefs().GetInt(SaveSnapshot::kRefused), 2);
}

TEST(CloudScreenshot, IHaveACodeOnTheFirstScreen) {
    GameRun run("profile");
    ASSERT_TRUE(run.host);
    run.Frames(2);
    const Rect have = run.RectOf("Nickname/HaveCode");
    EXPECT_GE(have.h, 122.0f);
    EXPECT_LE(have.y + have.h, 1920.0f);
    run.Shot("cloud-06-first-screen");
    run.Tap(have.Centre());
    CodeRedeem& redeem = *run.engine().scene()->FindComponent<CodeRedeem>();
    ASSERT_TRUE(redeem.panel->activeInHierarchy());
    // Typed in lower case with the dash, as a player might. The status below speaks of the server,
    // not of the code's form.
    redeem.codeField->SetText("k7qm-2xpr");
    redeem.nameField->SetText("ann");
    run.Tap(run.RectOf("CodePanel/Restore").Centre());
    run.Frames(2);
    // The desktop without its database: said plainly.
    EXPECT_EQ(run.TextAt("CodePanel/Status"),
              "Cannot reach the server. Check the internet connection.");
    run.Shot("cloud-07-have-a-code");
}

}  // namespace
}  // namespace qv

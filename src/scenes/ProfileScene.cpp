#include "scenes/ProfileScene.h"

#include <functional>
#include <string>

#include "online/Data.h"
#include "online/Leaderboard.h"
#include "platform/Button.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/GridLayout.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/TextTable.h"
#include "platform/widgets/ScrollView.h"
#include "scenes/BusyDots.h"
#include "scenes/CloudScreens.h"
#include "scenes/CountryPicker.h"
#include "scenes/game/OverlayBuilder.h"
#include "scenes/game/SceneKit.h"
#include "state/Constants.h"

namespace qv {

namespace {

using namespace game;

// Phone-sized, read at arm's length: the smallest text is 44 canvas pixels (about 2.3 mm on
// a 6-inch screen), every control at least 130 pixels tall.
constexpr Color kBackdrop{18, 26, 52, 255};
constexpr Color kEmblem{255, 190, 56, 255};
constexpr Color kField{250, 250, 252, 255};
constexpr Color kPicker{236, 240, 250, 255};
constexpr Color kSend{46, 170, 96, 255};
constexpr Color kStatus{255, 206, 96, 255};
constexpr Color kRow{34, 44, 78, 255};
constexpr float kLabelSize = 46.0f;
constexpr float kFieldTextSize = 60.0f;

struct Screen {
    Constants* constants = nullptr;
    GameObject* camera = nullptr;
    GameObject* logo = nullptr;
    GameObject* nickname = nullptr;
    InputField* nameField = nullptr;
    GameObject* countryControl = nullptr;
    Text* countryCaption = nullptr;
    GameObject* send = nullptr;
    GameObject* status = nullptr;
    Text* statusText = nullptr;
    GameObject* busy = nullptr;
    CountryPicker* picker = nullptr;
};

void BuildLogo(Scene& scene, Screen& s) {
    s.logo = Box(scene, "Logo", {90, 150, 900, 470});
    GameObject* emblem = Box(scene, "Emblem", {340, 0, 220, 220}, s.logo);
    Panel(*emblem, kEmblem, false, kPill);
    Label(*Fill(*emblem, "Letter", 0.0f), "Q", 150.0f, TextAlign::Centre, kLabelDark);
    Label(*Box(scene, "Title", {0, 240, 900, 140}, s.logo), "Quorvane", 128.0f);
    Label(*Box(scene, "Tagline", {0, 380, 900, 70}, s.logo), "Merge, run and grow", kLabelSize,
          TextAlign::Centre, kCaption);
    s.logo->SetActive(false);
}

void BuildNickname(Scene& scene, Screen& s) {
    s.nickname = Box(scene, "Nickname", {90, 680, 900, 470});
    Label(*Box(scene, "Caption", {10, 0, 880, 64}, s.nickname), "Your nickname", kLabelSize,
          TextAlign::Left, kCaption);
    GameObject* field = Box(scene, "Field", {0, 70, 900, 140}, s.nickname);
    s.nameField = field->AddComponent<InputField>();
    s.nameField->placeholder = "Type a nickname";
    s.nameField->characterLimit = 24;
    s.nameField->fontSize = kFieldTextSize;
    s.nameField->background = kField;
    Label(*Box(scene, "CountryCaption", {10, 250, 880, 64}, s.nickname), "Your country", kLabelSize,
          TextAlign::Left, kCaption);
    s.nickname->SetActive(false);
}

void BuildCountryPicker(Scene& scene, Screen& s) {
    GameObject* holder = scene.CreateObject("Picker");
    s.picker = holder->AddComponent<CountryPicker>();
    s.countryControl =
        Control(scene, "Country", {0, 320, 900, 140}, s.nickname, kPicker,
                std::string(Data::kNoCountry), kFieldTextSize, *s.picker, "Open", kLabelDark);
    s.countryCaption = s.countryControl->FindChild("Label")->GetComponent<Text>();
    s.picker->caption = s.countryCaption;

    // Over everything once opened; the dimmed screen behind it takes the touches.
    GameObject* panel = WholeScreen(scene, "Countries");
    Panel(*panel, Color{6, 8, 18, 235}, true);
    s.picker->panel = panel;
    GameObject* card = Box(scene, "Card", {50, 110, 980, 1700}, panel);
    Panel(*card, Color{16, 20, 36, 255}, true, kRoundLarge);
    Label(*Box(scene, "Title", {0, 24, 980, 90}, card), std::string(Data::kNoCountry), 64.0f);
    GameObject* search = Box(scene, "Search", {40, 130, 900, 130}, card);
    s.picker->search = search->AddComponent<InputField>();
    s.picker->search->placeholder = "Search";
    s.picker->search->fontSize = 54.0f;
    s.picker->search->characterLimit = 40;

    GameObject* list = Box(scene, "List", {40, 290, 900, 1200}, card);
    s.picker->view = list->AddComponent<ScrollView>();
    s.picker->view->axis = ScrollView::Axis::Vertical;
    GameObject* content = list->AddChild("Content");
    auto* grid = content->AddComponent<GridLayout>();
    grid->columns = 1;
    grid->cellSize = {900.0f, 120.0f};
    grid->spacing = {0.0f, 12.0f};
    grid->centre = false;
    s.picker->content = content;
    if (auto table = TextTable::Load(scene.engine().resources(), "textFiles/countries")) {
        for (std::string name : table->lines()) {
            if (!name.empty() && name.back() == '\r') name.pop_back();
            if (name.empty()) continue;
            GameObject* row = scene.CreateObject(name, content);
            row->rect.size = grid->cellSize;
            Panel(*row, kRow, true, kRound);
            Tappable(*row)->AddListener(*s.picker, "Pick", Arg{name});
            Label(*Fill(*row, "Label", 24.0f), name, 52.0f, TextAlign::Left);
        }
    }
    Control(scene, "Close", {340, 1530, 300, 130}, card, kButton, "Close", 56.0f, *s.picker,
            "Close");
    panel->SetActive(false);
}

// The status line and the busy indicator below the send control.
void BuildStatus(Scene& scene, Screen& s) {
    s.send->SetActive(false);
    s.status = Box(scene, "Status", {40, 1380, 1000, 150});
    s.statusText = Label(*s.status, "", 50.0f, TextAlign::Centre, kStatus);
    s.status->SetActive(false);
    s.busy = Box(scene, "Busy", {455, 1560, 170, 170});
    s.busy->AddComponent<BusyDots>();
    s.busy->SetActive(false);
}

void BuildControls(Scene& scene, Screen& s, Component& profile) {
    s.send = Control(scene, "Send", {240, 1190, 600, 160}, nullptr, kSend, "Send", 72.0f, profile,
                     "OnSubmit");
    BuildStatus(scene, s);
}

// Send, with the score control beside it: a tap reads the shared leaderboard entry (raising
// it to its floor), and the score read shows in the nickname field. It sits in the nickname
// part, so it shows with the registration screen.
void BuildControlsWithScore(Scene& scene, Screen& s, Data& data) {
    s.send = Control(scene, "Send", {90, 1190, 580, 160}, nullptr, kSend, "Send", 72.0f, data,
                     "OnSubmit");
    Control(scene, "Score", {610, 510, 290, 160}, s.nickname, kButton, "Top score", 50.0f, data,
            "OnGetScore");
    BuildStatus(scene, s);
}

// Roots are drawn in creation order: the picker's list comes last, over the rest.
Screen BuildScreen(Scene& scene) {
    Screen s;
    Panel(*WholeScreen(scene, "Backdrop"), kBackdrop);
    s.camera = scene.CreateObject("MainCamera");
    s.camera->SetTag("MainCamera");
    s.constants = s.camera->AddComponent<Constants>();
    BuildLogo(scene, s);
    BuildNickname(scene, s);
    return s;
}

// The screen's parts every profile component drives.
void Wire(ProfileSync& c, const Screen& s) {
    c.s = s.constants;
    c.statusText = s.statusText;
    c.nameText = s.nameField;
    c.NicknameField = s.nickname;
    c.SendField = s.send;
    c.StatusField = s.status;
    c.LogoField = s.logo;
    c.loadingbar = s.busy;
    // Return in the nickname field sends, as the Send control does.
    s.nameField->onSubmit = [&c] { c.OnSubmit(); };
}

}  // namespace

void BuildProfileScene(Scene& scene) {
    // First of all: a restore the scene before staged goes in before anything reads the store.
    ConflictChoice* choice = AddConflictChoice(scene);
    Screen s = BuildScreen(scene);
    Data* data = s.camera->AddComponent<Data>();
    BuildControlsWithScore(scene, s, *data);
    BuildCodeScreen(scene, *s.nickname, *choice);
    BuildCountryPicker(scene, s);
    Wire(*data, s);
    data->country = s.countryCaption;
    BuildConflictPanel(scene, *choice);
    // A save that could not be read sends its player here first, to register again.
    BuildSaveNotice(scene);
}

void BuildLeaderboardScene(Scene& scene) {
    Screen s = BuildScreen(scene);
    Leaderboard* board = s.camera->AddComponent<Leaderboard>();
    BuildControls(scene, s, *board);
    // No country here: the nickname alone registers.
    s.nickname->FindChild("CountryCaption")->SetActive(false);
    Wire(*board, s);
}

}  // namespace qv

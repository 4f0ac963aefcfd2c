/*
 * Drives the level bar and the level-ups. OnCreate loads four text tables, OnStart restores the
 * bar, and LevelStep then runs in each frame: it shows the level, counts at most one new kind into
 * the bar, raises the level when the bar is full and asks the board for gift slots. Most progress
 * lives in the pref store, so a step that stops early is tried again in the next frame. The bar
 * itself is held by the store, the slider and `percent`, which have to agree.
 */
#include "income/LevelSystem.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "board/Inventory.h"
#include "income/HighScore.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "state/Constants.h"
#include "state/TableReader.h"

namespace qv {

std::vector<std::string> LevelSystem::textArray;

namespace {

// The bar is compared with this by exact equality, so NewKind has to land on it precisely.
constexpr float kFullBar = 100.0f;

// Reads `count` lines from `first` on into `out`; a failing line stops there.
void ReadTexts(TableReader& table, std::size_t first, std::int32_t count,
               std::vector<std::string>& out) {
    out.clear();
    // The count comes from the file. Taking the smaller number keeps an oversized count from
    // reserving memory for lines that are not there.
    out.reserve(std::min(static_cast<std::size_t>(count), table.size()));
    for (std::int32_t i = 0; i < count; ++i) {
        std::string line;
        // `out` may end up shorter than `count`; Entry reports the missing level when it is asked
        // for.
        if (!table.Text(first + static_cast<std::size_t>(i), line)) return;
        out.push_back(std::move(line));
    }
}

void SetPicture(GameObject* object, const std::string& picture) {
    if (!object) return;
    if (auto* image = object->GetComponent<Image>()) image->picture = picture;
}

}  // namespace

void LevelSystem::OnCreate() {
    {
        // Line 0 is a label; line 1 holds the count and entry i sits on line i + 1.
        TableReader req(*this, "textFiles/levelReq", textArray);
        std::int32_t n = 0;
        if (req.Int32(1, n)) {
            if (n < 0) {
                Log("LevelSystem: textFiles/levelReq line 1 is not a count: " + FormatInt(n));
            } else {
                levelReq.clear();
                levelReq.reserve(std::min(static_cast<std::size_t>(n), req.size()));
                for (std::int32_t i = 0; i < n; ++i) {
                    std::int32_t v = 0;
                    if (!req.Int32(static_cast<std::size_t>(i) + 1, v)) break;
                    levelReq.push_back(v);
                }
            }
        }
    }
    struct LevelTexts {
        const char* path;
        std::vector<std::string>& out;
    };
    for (const LevelTexts& t : {LevelTexts{"textFiles/levelUpDescription", levelDesc},
                                LevelTexts{"textFiles/levelName", levelNames},
                                LevelTexts{"textFiles/levelUpDate", levelDate}}) {
        TableReader table(*this, t.path, textArray);
        std::int32_t n = 0;
        if (table.Count(n)) ReadTexts(table, 0, n, t.out);
    }
}

void LevelSystem::OnStart() {
    // Without a saved value the field keeps its own. The slider has to be set here because later
    // steps read the bar from it.
    percent = prefs().GetFloat("percent", percent);
    if (levelSlider) levelSlider->SetValue(percent);
}

// Logs each distinct line once. LevelStep meets the same problem again in every frame and would
// flood the log.
void LevelSystem::Problem(const std::string& line) {
    if (std::find(reported_.begin(), reported_.end(), line) != reported_.end()) return;
    reported_.push_back(line);
    Log(line);
}

template <class T>
const T* LevelSystem::Entry(const std::vector<T>& table, std::int64_t index, const char* what) {
    // Entry 0 is the table's count, not a level.
    if (index >= 1 && index < static_cast<std::int64_t>(table.size()))
        return &table[static_cast<std::size_t>(index)];
    // The caller gets null and must stop or skip. A found entry is a pointer into the table, valid
    // only while the table is unchanged.
    Problem("LevelSystem: no " + std::string(what) + " for level " + FormatInt(index));
    return nullptr;
}

// Counts from 0, unlike Entry: level 3 has its background at index 2, and the message adds the 1
// back.
GameObject* LevelSystem::Background(std::int64_t index) {
    if (index >= 0 && index < static_cast<std::int64_t>(levelBg.size()) &&
        levelBg[static_cast<std::size_t>(index)])
        return levelBg[static_cast<std::size_t>(index)];
    Problem("LevelSystem: no era background for level " + FormatInt(index + 1));
    return nullptr;
}

// A key holding another type, or a bar that is not a number, stops the level step: counting
// on from a damaged value would hand out levels.
bool LevelSystem::Damaged(const char* key) {
    const auto value = prefs().Get(key);
    // An absent key is no damage; it simply has not been written yet.
    if (!value) return false;
    // "percent" is a bar value (a finite float), the other key a count (an int).
    const auto* f = std::get_if<float>(&*value);
    const auto* i = std::get_if<std::int32_t>(&*value);
    // Compared as text, since == on two char pointers would compare addresses.
    const bool wantsFloat = std::string_view(key) == "percent";
    if (wantsFloat ? f && std::isfinite(*f) : i != nullptr) return false;
    std::string shown;
    if (const auto* text = std::get_if<std::string>(&*value))
        shown = "\"" + *text + "\"";
    else
        shown = f ? FormatGeneral(*f) : FormatInt(i ? *i : 0);
    Problem("LevelSystem: saved " + std::string(key) + " " + shown + " is not usable");
    return true;
}

void LevelSystem::Update(float /*dt*/) {
    LevelStep();
}

// Returns false as soon as a step cannot go on, which skips the later ones for this frame.
bool LevelSystem::LevelStep() {
    PrefStore& store = prefs();
    // 1: the level and its name.
    const int L = store.GetInt("level");
    // LevelInfo adds the 1 back. The detour through 64 bits keeps the lowest level from
    // overflowing.
    levelControl =
        static_cast<int>(std::clamp<std::int64_t>(std::int64_t{L} - 1, INT32_MIN, INT32_MAX));
    if (levelText) levelText->text = FormatInt(L);
    const std::string* name = Entry(levelNames, L, "name");
    if (!name) return false;
    if (levelName) levelName->text = *name;
    level = L;
    // Checked before the steps that write to the store, so a damaged value is neither counted on
    // nor overwritten here.
    if (Damaged("percent") || Damaged("UpgradeLevel")) return false;

    // 2: one new kind per frame fills the bar.
    const float bar = levelSlider ? levelSlider->value() : percent;
    // If "ItemLevel" is 7 and "UpgradeLevel" 4, kinds 5, 6 and 7 take three frames. A full bar has
    // to be emptied by a level-up first, so the remaining kinds count towards the next level.
    if (store.GetInt("ItemLevel") > store.GetInt("UpgradeLevel") && bar != kFullBar) {
        if (!NewKind(L)) return false;
    }

    // 4: a full bar raises the level.
    if (!LevelUpStep(L)) return false;

    // 5: levels 2 to 5 ask the board for their gift slots.
    LevelGift(L);
    // L is still the level from the start of the frame, so a level just reached gets its gift in
    // the next one.
    return true;
}

// Runs in every frame, not just on a level-up, so the award appears and disappears with the stored
// marks.
void LevelSystem::LevelGift(int L) {
    const bool giftLevel = L >= 2 && L <= 5;
    if (giftLevel && env) {
        const int before = env->activeSlot;
        env->addNewSlot = 1;
        env->NewSlot();
        // The change in `activeSlot` shows what the board really gave. When it gives nothing, the
        // text of an earlier grant stays.
        const int granted = env->activeSlot - before;
        if (granted > 0 && awardText)
            awardText->text = granted == 1 ? "Gift: 1 more slot! Collect"
                                           : "Gift: " + FormatInt(granted) + " more slots! Collect";
    }
    // The award stands for slots the board was given, until their score is collected; a full
    // board gets no gift and sees none.
    if (!award) return;
    const std::string level = FormatInt(L);
    PrefStore& store = prefs();
    award->SetActive(giftLevel && store.GetInt("LevelGift" + level) == 1 &&
                     store.GetInt(HighScore::kGiftCollected + level) != 1);
}

// Background and target are looked up before anything is stored, so a missing one leaves the kind
// uncounted and it is tried again.
bool LevelSystem::NewKind(int L) {
    PrefStore& store = prefs();
    GameObject* bg = Background(std::int64_t{L} - 1);
    if (!bg) return false;
    bg->SetActive(true);
    const std::int32_t* target = Entry(levelReq, L, "target kind");
    if (!target) return false;
    // How many new kinds this level takes: a target of 7 from a start at kind 4 gives 3.
    const std::int64_t wide = std::int64_t{*target} - store.GetInt("StartingLevel");
    const auto difference =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(wide, INT32_MIN, INT32_MAX));
    store.SetInt("LevelReqDifference", difference);
    const std::int32_t counted = store.GetInt("UpgradeLevel");
    // Stays at the 32-bit limit, where adding 1 would overflow.
    const int U = counted == INT32_MAX ? counted : counted + 1;
    store.SetInt("UpgradeLevel", U);

    float value = levelSlider ? levelSlider->value() : percent;
    // A whole-number share; 3 new kinds give 33 each. No share for a difference of 0.
    if (difference != 0) value += static_cast<float>(100 / difference);
    if (store.GetInt("Tutorial") == 1) Announce(U);
    // Makes up for the share being cut to a whole number: 3 kinds give 99 and 6 give 96, and both
    // become 100. With 13 the share is 7 and the bar stands at 91, so it takes one more kind to
    // fill.
    if (value > 95.0f && value < kFullBar) value = kFullBar;
    if (levelSlider) {
        levelSlider->SetValue(value);
        // Read back so that the store keeps the value the slider really holds.
        value = levelSlider->value();
    }
    store.SetFloat("percent", value);
    return true;
}

void LevelSystem::Announce(int kind) {
    PrefStore& store = prefs();
    store.SetInt("itemMerge", 1);
    // Kind k has its picture at index k - 1. A kind outside the list gives an empty name, as kind
    // + 1 does after the last one.
    const auto picture = [&](int k) -> std::string {
        if (k < 1 || k > static_cast<int>(items.size())) return {};
        return items[static_cast<std::size_t>(k - 1)];
    };
    // Shows the merge as two equal items and their result: for kind 4 these are entries 3, 3 and 4
    // of `items`.
    SetPicture(NewItemMergeImage1, picture(kind));
    SetPicture(NewItemMergeImage2, picture(kind));
    SetPicture(NewItemMergeImage3, picture(kind + 1));
    if (NewItemMerge) NewItemMerge->SetActive(true);
    store.SetInt("BoomFrame", 1);
    StartCoroutine(Announcement());
}

// Takes back after the wait what Announce switched on: both stored flags and the panel.
Task LevelSystem::Announcement() {
    co_await Seconds(kAnnouncementSeconds);
    prefs().SetInt("itemMerge", 0);
    prefs().SetInt("BoomFrame", 0);
    if (NewItemMerge) NewItemMerge->SetActive(false);
}

bool LevelSystem::LevelUpStep(int L) {
    PrefStore& store = prefs();
    // Reads the store, which NewKind has just written, so the level rises in the same frame in
    // which the bar fills. A bar that is not full counts as success.
    if (store.GetFloat("percent", percent) != kFullBar) return true;
    // The level never rises past the last era background: the bar stays full.
    GameObject* next = Background(L);
    if (!next) return false;
    // All three copies of the bar go to 0. A full value left in the store would raise the level
    // again in the next frame, and one left in the slider would keep NewKind from running.
    percent = 0.0f;
    next->SetActive(true);
    store.SetFloat("percent", 0.0f);
    if (levelSlider) levelSlider->SetValue(0.0f);
    const int newLevel = L == INT32_MAX ? L : L + 1;
    store.SetInt("level", newLevel);
    // The next level measures its share from here, as NewKind subtracts this from the new target.
    store.SetInt("StartingLevel", store.GetInt("ItemLevel"));

    if (levelUpText) levelUpText->text = FormatInt(newLevel);
    const std::string* name = Entry(levelNames, newLevel, "name");
    const std::string* desc = Entry(levelDesc, newLevel, "description");
    const std::string* date = Entry(levelDate, newLevel, "date");
    // The level is already raised and saved at this point; a missing text only leaves out the
    // panel and the "UpgradeCompleted" entry.
    if (!name || !desc || !date) return false;
    if (levelUpName) levelUpName->text = *name;
    if (levelUpDesc) levelUpDesc->text = *desc;
    if (levelUpDate) levelUpDate->text = *date;
    if (levelUp) levelUp->SetActive(true);
    store.SetString("UpgradeCompleted", "Backgrounds");
    return true;
}

// Fills the level-up panel for the level already reached, without touching the store. It relies on
// the `levelControl` that LevelStep set.
void LevelSystem::LevelInfo() {
    const std::int64_t L = std::int64_t{levelControl} + 1;
    GameObject* bg = Background(L - 1);
    if (!bg) return;
    bg->SetActive(true);
    if (levelUpText) levelUpText->text = FormatInt(L);
    const std::string* name = Entry(levelNames, L, "name");
    const std::string* desc = Entry(levelDesc, L, "description");
    const std::string* date = Entry(levelDate, L, "date");
    if (!name || !desc || !date) return;
    if (levelUpName) levelUpName->text = *name;
    if (levelUpDesc) levelUpDesc->text = *desc;
    if (levelUpDate) levelUpDate->text = *date;
    if (levelUp) levelUp->SetActive(true);
}

// Hides the award for now; the next LevelGift call decides about it anew from the stored marks.
void LevelSystem::LevelUpExit() {
    if (award) award->SetActive(false);
    if (levelUp) levelUp->SetActive(false);
}

void LevelSystem::Register(ComponentRegistry& r) {
    r.AddField("s", &LevelSystem::s);
    r.AddField("env", &LevelSystem::env);
    r.AddField("percent", &LevelSystem::percent);
    r.AddField("levelSlider", &LevelSystem::levelSlider);
    r.AddField("levelText", &LevelSystem::levelText);
    r.AddField("levelUpText", &LevelSystem::levelUpText);
    r.AddField("levelName", &LevelSystem::levelName);
    r.AddField("levelUpName", &LevelSystem::levelUpName);
    r.AddField("levelUpDesc", &LevelSystem::levelUpDesc);
    r.AddField("levelUpDate", &LevelSystem::levelUpDate);
    r.AddField("levelNames", &LevelSystem::levelNames);
    r.AddField("levelDesc", &LevelSystem::levelDesc);
    r.AddField("levelDate", &LevelSystem::levelDate);
    r.AddField("levelReq", &LevelSystem::levelReq);
    r.AddField("levelUp", &LevelSystem::levelUp);
    r.AddField("award", &LevelSystem::award);
    r.AddField("awardText", &LevelSystem::awardText);
    r.AddField("NewItemMerge", &LevelSystem::NewItemMerge);
    // For these three the picture on the object is what matters, so it is read through a helper
    // instead of the member itself.
    r.AddField<LevelSystem>("NewItemMergeImage1", [](const LevelSystem& l) {
        return ObjectImageValue(l.NewItemMergeImage1);
    });
    r.AddField<LevelSystem>("NewItemMergeImage2", [](const LevelSystem& l) {
        return ObjectImageValue(l.NewItemMergeImage2);
    });
    r.AddField<LevelSystem>("NewItemMergeImage3", [](const LevelSystem& l) {
        return ObjectImageValue(l.NewItemMergeImage3);
    });
    r.AddField("levelBg", &LevelSystem::levelBg);
    r.AddField("level", &LevelSystem::level);
    r.AddField("levelControl", &LevelSystem::levelControl);
    r.AddField("items", &LevelSystem::items);

    // Only the panel's opening and closing can be called by name; the level step itself is left to
    // Update.
    r.AddMethod<LevelSystem>("LevelInfo", &LevelSystem::LevelInfo);
    r.AddMethod<LevelSystem>("LevelUpExit", &LevelSystem::LevelUpExit);
}

}  // namespace qv

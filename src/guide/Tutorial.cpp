/*
 * Walks the player through the guide by raising currentTutorialLevel up to 9 as saved counts, the
 * lane label and the speech controls allow. Update hides an instruction and opens the next speech;
 * CaveManButton closes that speech and shows the instruction that follows. Update then has
 * WantedMove read the board, and ShowDetour swaps the instruction for a detour when the board
 * cannot satisfy it. Panels hidden this way wait in asideByDetour_, which Show and Shown consult,
 * so steps can advance behind a detour.
 */
#include "guide/Tutorial.h"

#include <algorithm>

#include "board/Inventory.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "platform/GameObject.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Text.h"
#include "state/Constants.h"

namespace qv {

void Tutorial::Show(const std::vector<GameObject*>& panels, int i, bool show) {
    if (i < 0 || i >= static_cast<int>(panels.size()) || !panels[static_cast<std::size_t>(i)])
        return;
    GameObject* panel = panels[static_cast<std::size_t>(i)];
    // While a detour shows, the instruction it stands in for stays aside until it ends.
    const auto aside = std::find(asideByDetour_.begin(), asideByDetour_.end(), panel);
    if (aside != asideByDetour_.end()) {
        // Hiding a panel that is aside drops it from the list, so it does not return when the
        // detour ends.
        if (!show) asideByDetour_.erase(aside);
        return;
    }
    // A step reached during a detour queues its panels instead of opening them. The test compares
    // addresses, so callers must pass the member vectors themselves, not copies.
    if (show && detour >= 0 && (&panels == &Step || &panels == &StepHand)) {
        asideByDetour_.push_back(panel);
        return;
    }
    panel->SetActive(show);
}

bool Tutorial::Shown(const std::vector<GameObject*>& panels, int i) const {
    if (i < 0 || i >= static_cast<int>(panels.size()) || !panels[static_cast<std::size_t>(i)])
        return false;
    GameObject* panel = panels[static_cast<std::size_t>(i)];
    return panel->activeSelf() ||
           std::find(asideByDetour_.begin(), asideByDetour_.end(), panel) != asideByDetour_.end();
}

// Without a label the answer is false, so steps that wait for a runner treat the lane as occupied.
bool Tutorial::LaneEmpty() const {
    return RunItem && RunItem->text == "0/3";
}

void Tutorial::OnStart() {
    PrefStore& p = prefs();
    const int tutorial = p.GetInt("Tutorial");
    if (tutorial != 0 && tutorial != 1)
        Log("Tutorial: saved Tutorial " + FormatInt(tutorial) + " is no step; the guide starts");
    if (tutorial != 1) Show(CaveMan, 0, true);
    if (Skip) Skip->SetActive(tutorial != 1);
    if (p.GetInt("TutorialScript") == 1) SetEnabled(false);
}

// Levels 1, 3 and 5 are set here, when the player closes a speech. Cases 2 and 5 leave the level
// alone because Update already raised it when opening those speeches.
void Tutorial::CaveManButton(int level) {
    switch (level) {
        case 0:
            Show(CaveMan, 0, false);
            Show(CaveMan, 1, true);
            break;
        case 1:
            Show(CaveMan, 1, false);
            Show(Step, 1, true);
            currentTutorialLevel = 1;
            break;
        case 2:
            Show(CaveMan, 2, false);
            Show(Step, 1, false);
            Show(Step, 2, true);
            Show(StepHand, 0, true);
            break;
        case 3:
            Show(CaveMan, 3, false);
            Show(Step, 3, true);
            Show(StepHand, 1, true);
            currentTutorialLevel = 3;
            break;
        case 4:
            Show(CaveMan, 4, false);
            Show(Step, 5, true);
            Show(StepHand, 2, true);
            currentTutorialLevel = 5;
            break;
        case 5:
            Show(CaveMan, 5, false);
            Show(Step, 6, true);
            break;
        default:
            break;
    }
}

void Tutorial::Update(float /*dt*/) {
    PrefStore& p = prefs();
    const bool laneEmpty = LaneEmpty();
    int& level = currentTutorialLevel;

    // Tested ahead of the block that shows this hand at level 6, so the hand stays up until a
    // later update even if a runner is already out.
    if (!laneEmpty && level == 6) {
        Log("Tutorial 8");
        Show(StepHand, 1, false);
        level = 7;
    }
    if (p.GetInt("Tutorial") != 1) {
        if (p.GetInt("1") == 2 && p.GetInt("2") == 0 && level == 1) {
            Log("Tutorial 1");
            Show(Step, 1, false);
            Show(CaveMan, 2, true);
            level = 2;
        }
        if (p.GetInt("2") == 1 && !Shown(Step, 4) && !Shown(Step, 5) && level == 2) {
            Log("Tutorial 2");
            Show(Step, 2, false);
            Show(StepHand, 0, false);
            Show(CaveMan, 3, true);
        }
        if (!laneEmpty && level == 3) {
            Log("Tutorial 3");
            // While this is 1, WantedMove offers no detour at level 4; Timer changes it to 2 after
            // 5 seconds.
            p.SetInt("TutorialGift", 1);
            if (env) env->giftTimer = kQuickGift;
            // A full board cannot take the gift box; the skip control stays the way out.
            if (p.GetInt("SlotFull") == 1)
                Log("Tutorial: the board is full; no room for its gift box");
            Show(Step, 3, false);
            Show(StepHand, 1, false);
            Show(Step, 4, true);
            Show(StepHand, 3, true);
            level = 4;
            StartCoroutine(Timer());
        }
        if (p.GetInt("2") == 2 && level == 4) {
            Log("Tutorial 4");
            Show(Step, 4, false);
            Show(StepHand, 3, false);
            Show(CaveMan, 4, true);
        }
        // An empty lane completes instruction 5. Instruction 2 and hand 0 then serve a second
        // time, now for the merge into kind 3, and the level stays 5.
        if (Shown(Step, 5) && laneEmpty) {
            Log("Tutorial 5");
            Show(Step, 5, false);
            Show(StepHand, 2, false);
            Show(Step, 2, true);
            Show(StepHand, 0, true);
        }
        if (p.GetInt("3") == 1 && level == 5) {
            Log("Tutorial 6");
            Show(Step, 2, false);
            Show(StepHand, 0, false);
            // The next block sees this value in the same update, so hand 1 and the saved end of
            // the guided steps follow at once.
            level = 6;
        }
        if (level == 6) {
            Log("Tutorial 7");
            Show(StepHand, 1, true);
            p.SetInt("Tutorial", 1);
            p.SetInt("SkipTutorial", 1);
        }
    } else if (Shown(CaveMan, 0)) {
        Log("Tutorial 9");
        Show(CaveMan, 0, false);
    }
    if (p.GetInt("ItemLevel") == 3 && level == 7 && p.GetInt("x2Speed") == 0 && !laneEmpty) {
        Log("Tutorial 10");
        level = 8;
        Show(CaveMan, 5, true);
    }
    if (p.GetInt("x2Speed") == 1 && level == 8) {
        Log("Tutorial 11");
        Show(Step, 6, false);
        p.SetInt("TutorialScript", 1);
        level = 9;
    }

    // Skipping past the guided steps would only start the game again, taking the runners off
    // the track and the unopened gift boxes with them.
    const bool guided = p.GetInt("Tutorial") != 1;
    if (Skip && Skip->activeSelf() != guided) Skip->SetActive(guided);
    // Mid-drag the board holds one item less than it will; judge it once the item lands.
    if (!guided)
        ShowDetour(kStay);
    else if (!env || !env->draggedItemBool)
        ShowDetour(WantedMove());
    if (detour >= 0) AimDetour();
}

// Runs on every update of a detour, since items can move while it stays up. With free items of the
// wanted kind in slots 2 and 5, a merge gives detourTo 2 and detourFrom 5; calling back a locked
// one in slot 4 gives 4 for both.
void Tutorial::AimDetour() {
    detourFrom = detourTo = -1;
    if (!env || detour == kBuy) return;
    PrefStore& p = prefs();
    for (std::size_t i = 0; i < env->items.size(); ++i) {
        if (env->items[i].empty() || env->items[i].itemId != detourKind_) continue;
        const int slot = static_cast<int>(i);
        const bool locked = p.GetInt("Locker" + FormatInt(slot)) == 1;
        if (detour == kCallBack) {
            if (!locked) continue;
            detourFrom = detourTo = slot;
            return;
        }
        if (locked) continue;
        if (detourTo < 0) {
            detourTo = slot;
        } else {
            detourFrom = slot;
            return;
        }
    }
    // A single free item makes no pair, so the half-set target is withdrawn.
    if (detourFrom < 0) detourTo = -1;
}

Tutorial::Board Tutorial::ReadBoard() const {
    Board b;
    if (!env) return b;
    PrefStore& p = prefs();
    for (std::size_t i = 0; i < env->items.size(); ++i) {
        const Item& item = env->items[i];
        if (item.empty()) continue;
        if (s && item.itemId == s->totalItem) {
            ++b.boxes;
            continue;
        }
        // A merge in progress holds both items in one slot.
        const int n = std::max(1, item.itemValue);
        const bool locked = p.GetInt("Locker" + FormatInt(static_cast<int>(i))) == 1;
        if (!locked) b.anyFree += n;
        // The arrays end at index 3, so other kinds must stop here; anyFree has already counted
        // them. An unlocked slot of kind 1 with itemValue 2 adds 2 to both anyFree and free[1].
        if (item.itemId < 1 || item.itemId > 3) continue;
        (locked ? b.running : b.free)[item.itemId] += n;
    }
    return b;
}

// Picks the next move towards a kind 2 item and makes kind 1 the detour's target. One free and one
// running snail make 1 + 1 = 2, so the runner is called back; one free snail alone leads to kBuy.
int Tutorial::MakeTortoise(const Board& b) {
    detourKind_ = 1;
    if (b.free[1] >= 2) return kMergeSnails;
    if (b.free[1] + b.running[1] >= 2) return kCallBack;
    return kBuy;
}

// Also sets detourKind_, which AimDetour reads afterwards. The instruction tests rely on Shown
// counting panels put aside; otherwise a detour would cancel itself on the next update.
int Tutorial::WantedMove() {
    for (std::size_t i = 0; i < CaveMan.size(); ++i)
        if (Shown(CaveMan, static_cast<int>(i))) return kStay;  // the guide is speaking
    PrefStore& p = prefs();
    const int level = currentTutorialLevel;
    if (level == 2 && Shown(Step, 2) && p.GetInt("2") < 1) {
        const int move = MakeTortoise(ReadBoard());
        return move == kMergeSnails ? kStay : move;
    }
    if (level == 3 && Shown(Step, 3) && LaneEmpty()) return ReadBoard().anyFree > 0 ? kStay : kBuy;
    // Once its gift box is gone, or opens into a snail, a tortoise has to be made.
    if (level == 4 && Shown(Step, 4) && p.GetInt("TutorialGift") != 1 && p.GetInt("2") < 2) {
        const Board b = ReadBoard();
        return b.boxes > 0 ? kStay : MakeTortoise(b);
    }
    if (level == 5 && (Shown(Step, 5) || Shown(Step, 2)) && p.GetInt("3") < 1) {
        const Board b = ReadBoard();
        detourKind_ = 2;
        if (b.free[2] >= 2) return Shown(Step, 2) ? kStay : kMergeTortoises;
        // With one free and one running tortoise, instruction 5 stands, since it ends when the
        // lane empties; under instruction 2 the same board needs kCallBack.
        if (b.free[2] + b.running[2] >= 2) return Shown(Step, 5) ? kStay : kCallBack;
        // This resets detourKind_ to 1, because snails are now the items to merge or call back.
        return MakeTortoise(b);
    }
    return kStay;
}

// Entering a detour puts the active instructions aside, switching between detours keeps that list,
// and kStay restores it.
void Tutorial::ShowDetour(int move) {
    if (move == detour) return;
    if (detour >= 0) {
        Show(Detour, detour, false);
    } else {
        for (const auto* panels : {&Step, &StepHand})
            for (GameObject* panel : *panels)
                if (panel && panel->activeSelf()) {
                    panel->SetActive(false);
                    asideByDetour_.push_back(panel);
                }
    }
    detour = move;
    if (move < 0) {
        // SetActive is called directly because Show would find these panels in the list and leave
        // them hidden.
        for (GameObject* panel : asideByDetour_) panel->SetActive(true);
        asideByDetour_.clear();
        return;
    }
    Log("Tutorial: detour " + FormatInt(move));
    Show(Detour, move, true);
}

Task Tutorial::Timer() {
    co_await Seconds(kGiftSeconds);
    prefs().SetInt("TutorialGift", 2);
}

void Tutorial::Register(ComponentRegistry& r) {
    r.AddField("Step", &Tutorial::Step);
    r.AddField("StepHand", &Tutorial::StepHand);
    r.AddField("CaveMan", &Tutorial::CaveMan);
    r.AddField("env", &Tutorial::env);
    r.AddField("s", &Tutorial::s);
    r.AddField("RunItem", &Tutorial::RunItem);
    r.AddField("currentTutorialLevel", &Tutorial::currentTutorialLevel);
    r.AddField("Skip", &Tutorial::Skip);
    r.AddField("Detour", &Tutorial::Detour);
    r.AddField("detour", &Tutorial::detour);
    r.AddField("detourFrom", &Tutorial::detourFrom);
    r.AddField("detourTo", &Tutorial::detourTo);
    r.AddMethod<Tutorial>("CaveManButton", &Tutorial::CaveManButton);
}

}  // namespace qv

#include "guide/Tutorial.h"

#include "board/Inventory.h"
#include "platform/GameObject.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Text.h"

namespace qv {

void Tutorial::Show(const std::vector<GameObject*>& panels, int i, bool show) {
    if (i >= 0 && i < static_cast<int>(panels.size()) && panels[static_cast<std::size_t>(i)])
        panels[static_cast<std::size_t>(i)]->SetActive(show);
}

bool Tutorial::Shown(const std::vector<GameObject*>& panels, int i) const {
    return i >= 0 && i < static_cast<int>(panels.size()) && panels[static_cast<std::size_t>(i)] &&
           panels[static_cast<std::size_t>(i)]->activeSelf();
}

bool Tutorial::LaneEmpty() const {
    return RunItem && RunItem->text == "0/3";
}

void Tutorial::OnStart() {
    PrefStore& p = prefs();
    const int tutorial = p.GetInt("Tutorial");
    if (tutorial != 0 && tutorial != 1)
        Log("Tutorial: saved Tutorial " + FormatInt(tutorial) + " is no step; the guide starts");
    if (tutorial != 1) Show(CaveMan, 0, true);
    if (p.GetInt("TutorialScript") == 1) SetEnabled(false);
}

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
}

Task Tutorial::Timer() {
    co_await Seconds(kGiftSeconds);
    prefs().SetInt("TutorialGift", 2);
}

}  // namespace qv

#pragma once

#include <vector>

#include "platform/Component.h"

namespace qv {

class Constants;
class GameObject;
class Inventory;
class Text;

// The guide of a new player's first minutes: speech panels moved on by their controls, and
// instruction panels with pointing hands moved on by what the game shows (the board's counts
// of kinds 1 to 3, the run lane's count label, "ItemLevel", double speed). Its only effects on
// the game are the tutorial gift and the flags that end the tutorial.
class Tutorial : public Component {
    QV_COMPONENT(Tutorial)
  public:
    static constexpr float kGiftSeconds = 5.0f;
    static constexpr float kQuickGift = 0.1f;  // the board's countdown for the tutorial gift

    std::vector<GameObject*> Step;      // instruction panels; 1 to 6 are used
    std::vector<GameObject*> StepHand;  // pointing hands; 0 to 3 are used
    std::vector<GameObject*> CaveMan;   // the guide's speech panels; 0 to 5 are used
    Inventory* env = nullptr;
    Constants* s = nullptr;
    Text* RunItem = nullptr;  // the run lane's count label
    int currentTutorialLevel = 0;
    GameObject* Skip = nullptr;  // the skip control: only while the guided steps run
    // Detours: when the board can no longer do what the shown instruction asks (a late tap on
    // the gift box gave a snail, an item went to the Bin or back onto the track), the
    // instruction steps aside for one the board can do, and comes back once it can.
    std::vector<GameObject*> Detour;  // indexed by the Move values below
    int detour = -1;                  // the detour shown, or -1
    // The slots the detour's hand shows: an item carried from one onto the other, or a tap
    // when they are the same; -1 when the detour points at no slot.
    int detourFrom = -1;
    int detourTo = -1;

    enum Move : int { kStay = -1, kBuy = 0, kMergeSnails = 1, kMergeTortoises = 2, kCallBack = 3 };

    void OnStart() override;
    void Update(float dt) override;

    // The control of speech panel `level`.
    void CaveManButton(int level);

  private:
    // What is on the board, from the slots: items per kind, free or running, and gift boxes.
    struct Board {
        int free[4] = {};     // unlocked items of kinds 1 to 3
        int running[4] = {};  // items of kinds 1 to 3 whose runner is out
        int anyFree = 0;      // unlocked items of any kind
        int boxes = 0;
    };

    Task Timer();
    void Show(const std::vector<GameObject*>& panels, int i, bool show);
    bool Shown(const std::vector<GameObject*>& panels, int i) const;
    bool LaneEmpty() const;
    Board ReadBoard() const;
    // The move that brings the shown instruction's aim closer, or kStay when the instruction
    // itself does.
    int WantedMove();
    int MakeTortoise(const Board& b);
    void ShowDetour(int move);
    void AimDetour();

    int detourKind_ = 0;  // the kind the detour merges or calls back

    // Instruction panels and hands a detour has put aside; they count as shown.
    std::vector<GameObject*> asideByDetour_;
};

}  // namespace qv

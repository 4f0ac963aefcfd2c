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

    void OnStart() override;
    void Update(float dt) override;

    // The control of speech panel `level`.
    void CaveManButton(int level);

  private:
    Task Timer();
    void Show(const std::vector<GameObject*>& panels, int i, bool show);
    bool Shown(const std::vector<GameObject*>& panels, int i) const;
    bool LaneEmpty() const;
};

}  // namespace qv

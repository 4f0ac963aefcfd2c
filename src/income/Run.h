#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"

namespace qv {

class GameObject;
class Inventory;
class ItemDataBase;
class ItemValue;
class Text;

// The run lane: an item dropped here sends out a runner of its kind from the pool. Shows how
// many runners are out against the capacity, and what they earn per second together.
class Run : public Component {
    QV_COMPONENT(Run)
  public:
    static constexpr int kRunnersPerKind = 15;

    Inventory* env = nullptr;
    ItemDataBase* itemDB = nullptr;
    ItemValue* itemV = nullptr;
    // Kind k's runners are entries (k - 1) * 15 to (k - 1) * 15 + 14, each tagged k.
    std::vector<GameObject*> ItemRunner;
    int slotRunNumber = 0;
    Text* slotRunNumberText = nullptr;
    double total = 0.0;  // per second, before the double speed and double earnings
    Text* secText = nullptr;
    std::string second = "/sec";
    // Shown for a moment when the lane is full and refuses an item.
    GameObject* laneFull = nullptr;
    float laneFullSeconds = 1.5f;

    unsigned PointerEvents() const override { return kPointerExit | kPointerClick; }
    // A release over the lane while an item is carried is the drop.
    void OnPointerExit(const PointerEventData& e) override;
    // A tap on a runner calls it back, as a tap on the slot it left does.
    void OnPointerClick(const PointerEventData& e) override;
    void Update(float dt) override;

    // Shows a runner of kind a + 1 and adds its rate. False, with nothing changed, when the
    // kind has no full pool, speed or earning: the caller must then leave the slot unlocked.
    // With all fifteen runners out the rate is still added, but no runner shows.
    bool Selected(int a);
    // Hides a runner of kind a + 1 and takes its rate away again.
    void Remove(int a);
    void SlotRunNumberUpdate();
    // Tells the player why a dropped item did not start running.
    void ShowLaneFull();

  private:
    // The shown runner nearest `at`, within its own size of it, or null.
    GameObject* RunnerAt(Vec2 at) const;
    // Earning times speed over 20: what one runner of kind a + 1 earns per second on a lap
    // of 20 units. False when the kind has no full pool, speed or earning.
    bool Rate(int a, double& rate) const;

    float laneFullLeft_ = 0.0f;
};

}  // namespace qv

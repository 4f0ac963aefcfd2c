/*
 * Manages the runners on the track and the earnings label. Selected and Remove switch pooled
 * runners on and off and move the running total by the rate that Rate computes, while Update shows
 * that total with the active boosts applied. A tap on a runner is traced through its kind to a
 * locked slot on the board, which then takes it back. The pool, the value table and the speed
 * table must agree on the numbering of kinds.
 */
#include "income/Run.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "board/Inventory.h"
#include "board/InventorySlot.h"
#include "income/ItemValue.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldValues.h"
#include "platform/GameObject.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Text.h"
#include "state/ItemDataBase.h"

namespace qv {

void Run::OnPointerExit(const PointerEventData& /*e*/) {
    // Still held: the finger is only passing over the lane. Touch has one button only.
    if (engine().primaryHeld()) return;
    // Only a drag is ended here; an exit with nothing dragged leaves the "ItemCome" setting alone.
    if (!env || !env->draggedItemBool) return;
    prefs().SetInt("ItemCome", 1);
    env->HideRunItem();
}

GameObject* Run::RunnerAt(Vec2 at) const {
    GameObject* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (GameObject* runner : ItemRunner) {
        if (!runner || !runner->activeInHierarchy()) continue;
        const Rect r = runner->WorldRect();
        const Vec2 d = r.Centre() - at;
        const float distance = std::sqrt(d.x * d.x + d.y * d.y);
        // Runners move: a finger a runner's width off still means it.
        if (distance <= std::max(r.w, r.h) && distance < best) {
            best = distance;
            nearest = runner;
        }
    }
    return nearest;
}

void Run::OnPointerClick(const PointerEventData& e) {
    if (!env || env->draggedItemBool) return;
    GameObject* runner = RunnerAt(e.position);
    std::int32_t kind = 0;
    // The runner's tag carries its kind as text; a tag that is not a number ends the tap without
    // effect.
    if (!runner || !ParseInt32(runner->tag(), kind)) return;
    // The slot that sent a runner of this kind; its own call-back does the rest.
    PrefStore& p = prefs();
    GameObject& board = env->gameObject();
    for (std::size_t i = 0; i < env->ButonProductId.size(); ++i) {
        const int slot = static_cast<int>(i);
        // Several slots can hold the same kind, so the slot's "Locker" setting must be 1 as well.
        // The first match with an InventorySlot is used, and the return below keeps one tap from
        // calling back more than one slot.
        if (env->ButonProductId[i] != kind || p.GetInt("Locker" + FormatInt(slot)) != 1) continue;
        GameObject* slotObject = board.GetChild(slot);
        if (auto* s = slotObject ? slotObject->GetComponent<InventorySlot>() : nullptr) {
            s->comeBack();
            // The slot's own control ends its tap with the pointer leaving the slot, which
            // spends the swallowed press; from the track no such press follows.
            s->lockdelete = 0;
            return;
        }
    }
}

// Argument a counts from 0, whereas the value and speed tables are read at a + 1. The bounds are
// checked before any access, and on failure rate is left untouched.
bool Run::Rate(int a, double& rate) const {
    if (a < 0 || !itemDB || !itemV) return false;
    const auto kind = static_cast<std::size_t>(a) + 1;
    // One past the last runner of this kind: a = 2 covers indices from 2 * kRunnersPerKind up to,
    // but not including, 3 * kRunnersPerKind.
    const auto poolEnd = kind * kRunnersPerKind;
    if (poolEnd > ItemRunner.size() || kind >= itemV->values.size() || kind >= itemDB->speed.size())
        return false;
    // 10 / v in single precision, the rest in double: the cents the label shows depend on it.
    const float lap = 10.0f / itemDB->speed[kind];
    // With a value of 8 and a speed of 2, lap is 5 and the rate is 8 / 5 * 0.5 = 0.8.
    rate = static_cast<double>(itemV->values[kind]) / lap * 0.5;
    return true;
}

// Returns false only when Rate fails, and then nothing has changed.
bool Run::Selected(int a) {
    double rate = 0.0;
    if (!Rate(a, rate)) return false;
    const auto first = static_cast<std::size_t>(a) * kRunnersPerKind;
    for (std::size_t i = first; i < first + kRunnersPerKind; ++i) {
        GameObject* runner = ItemRunner[i];
        // Tests the runner's own flag, so one switched on under a hidden parent still counts as
        // taken.
        if (!runner || runner->activeSelf()) continue;
        runner->SetActive(true);
        ++slotRunNumber;
        SlotRunNumberUpdate();
        break;
    }
    // Added even when no runner of the kind was free, so total can grow while slotRunNumber stays
    // the same.
    total += rate;
    return true;
}

// Mirrors Selected: the same a yields the same rate as long as the tables are unchanged, so a
// matching pair of calls brings total back, apart from floating-point rounding.
void Run::Remove(int a) {
    double rate = 0.0;
    if (!Rate(a, rate)) return;
    const auto first = static_cast<std::size_t>(a) * kRunnersPerKind;
    for (std::size_t i = first; i < first + kRunnersPerKind; ++i) {
        GameObject* runner = ItemRunner[i];
        if (!runner || !runner->activeSelf()) continue;
        runner->SetActive(false);
        --slotRunNumber;
        SlotRunNumberUpdate();
        break;
    }
    total -= rate;
}

void Run::SlotRunNumberUpdate() {
    if (!slotRunNumberText || !env) return;
    slotRunNumberText->text = FormatInt(slotRunNumber) + "/" + FormatInt(env->slotNumber);
}

void Run::ShowLaneFull() {
    if (!laneFull) return;
    laneFull->SetActive(true);
    // A repeated call restarts the countdown rather than adding to it.
    laneFullLeft_ = laneFullSeconds;
}

void Run::Update(float dt) {
    // Runs before the label check so that the notice still disappears when secText is unset. Once
    // the time is used up this block is skipped, so the notice is hidden once per showing.
    if (laneFullLeft_ > 0.0f) {
        laneFullLeft_ -= dt;
        if (laneFullLeft_ <= 0.0f && laneFull) laneFull->SetActive(false);
    }
    if (!secText) return;
    PrefStore& p = prefs();
    const bool doubleSpeed = p.GetInt("x2Speed") == 1;
    const bool doubleEarnings = p.GetInt("airGift") == 2;
    const double multiplier = doubleSpeed && doubleEarnings   ? 4.0
                              : doubleSpeed || doubleEarnings ? 2.0
                                                              : 1.0;
    // The boosts affect only the text; total keeps the plain rate, so Selected and Remove need not
    // know about them. A total of 1.5 with both boosts shows 6.00 followed by the unit text.
    secText->text = FormatFixed(total * multiplier, 2) + second;
}

void Run::Register(ComponentRegistry& r) {
    r.AddField("env", &Run::env);
    r.AddField("itemDB", &Run::itemDB);
    r.AddField("itemV", &Run::itemV);
    r.AddField("ItemRunner", &Run::ItemRunner);
    r.AddField("slotRunNumber", &Run::slotRunNumber);
    r.AddField("slotRunNumberText", &Run::slotRunNumberText);
    r.AddField("total", &Run::total);
    r.AddField("secText", &Run::secText);
    r.AddField("second", &Run::second);
    r.AddField("laneFull", &Run::laneFull);
    r.AddField("laneFullSeconds", &Run::laneFullSeconds);

    r.AddMethod<Run>("Remove", &Run::Remove);
    r.AddMethod<Run>("SlotRunNumberUpdate", &Run::SlotRunNumberUpdate);
}

}  // namespace qv

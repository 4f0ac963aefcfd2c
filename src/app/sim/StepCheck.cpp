/*
 * Measures what one runner earns by playing the real game headless from a prepared save. Laps
 * writes the save, starts the game, drags the single item onto the lane, plays the stretch and
 * divides the money by the item's value. Table and LineTable call it over fixed grids of settings;
 * each row gets its own backend and host.
 */
#include "app/sim/StepCheck.h"

#include "app/sim/Finger.h"
#include "board/Inventory.h"
#include "income/ItemValue.h"
#include "income/Run.h"
#include "platform/GameHost.h"
#include "platform/GameObject.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/headless/HeadlessBackend.h"
#include "scenes/Install.h"

namespace qv {

StepCheck::Row StepCheck::Laps(int kind, bool doubleSpeed, float dt, double seconds, int line) {
    // laps stays at -1 on each early return below, which tells a failed set-up from a runner that
    // earned nothing.
    Row row{kind, doubleSpeed, dt, -1, line, 0, seconds};
    HeadlessBackend backend;
    // A returning player's save: one item of the kind, the guide done, money 0, double speed
    // on or off.
    GameHost host({}, backend.services(), [&](GameHost& h) {
        InstallQuorvane(h);
        PrefStore& p = h.prefs();
        // With 1 here the board restores the counts below; 0 would run its first start, which
        // overwrites Money and activeSlot.
        p.SetInt("FirstStart", 1);
        p.SetInt("activeSlot", 5);
        p.SetInt("SlotNumber", 3);
        p.SetInt("Tutorial", 1);
        p.SetInt("airGift", 1);
        p.SetInt(FormatInt(kind), 1);
        p.SetString("Money", "0");
        p.SetString("UpgradeCompleted", " ");
        p.SetInt("x2Speed", doubleSpeed ? 1 : 0);
        // Double speed runs for 150 s at most (its badge's countdown).
        p.SetFloat("x2SpeedTimer", doubleSpeed ? 150.0f : 0.0f);
        // The start and finish lines as that many "Line" upgrades left them.
        p.SetInt("Start", line);
        p.SetInt("Finish", line);
    });
    backend.Attach(host);
    host.log().SetEcho(false);
    if (!host.Start("game")) return row;
    // Past the loading cover, then the item goes onto the lane by hand.
    for (int i = 0; i < static_cast<int>(5.0f / dt); ++i) host.Frame(dt);
    Scene* scene = host.engine().scene();
    GameObject* from = scene ? scene->Find("Inventory/Slot 0") : nullptr;
    GameObject* lane = scene ? scene->Find("Track/RunLane") : nullptr;
    auto* board = scene ? scene->FindComponent<Inventory>() : nullptr;
    if (!from || !lane || !board || !board->run || !board->run->itemV) return row;
    Finger finger;
    finger.Drag(from->WorldRect().Centre(), lane->WorldRect().Centre());
    while (finger.Busy()) {
        finger.BeforeFrame(host.engine(), dt);
        host.Frame(dt);
    }
    if (board->run->slotRunNumber != 1) return row;
    // Rounding matters because dt is a float: 600 s over 1/60 comes to about 35999.998, which
    // plain truncation would cut to 35999 frames.
    const auto frames = static_cast<long long>(seconds / dt + 0.5);
    for (long long i = 0; i < frames; ++i) host.Frame(dt);
    std::int64_t money = 0;
    const auto& values = board->run->itemV->values;
    if (!ParseInt64(host.prefs().GetString("Money"), money) ||
        static_cast<std::size_t>(kind) >= values.size() || values[kind] <= 0)
        return row;
    // Money began at 0, so 1200 earned at 50 a lap reads as 24 laps; a remainder is dropped.
    row.laps = money / values[kind];
    row.earned = money;
    return row;
}

std::vector<StepCheck::Row> StepCheck::Table() {
    std::vector<Row> rows;
    // Fifty rows; 140 s plus the 5 s of loading stays inside the 150 s on the double speed timer.
    for (int kind : {1, 10, 25, 40, 50})
        for (bool x2 : {false, true})
            for (float dt : {1.0f / 120.0f, 1.0f / 60.0f, 1.0f / 30.0f, 0.05f, 0.1f})
                rows.push_back(Laps(kind, x2, dt, x2 ? 140.0 : 600.0));
    return rows;
}

std::vector<StepCheck::Row> StepCheck::LineTable() {
    std::vector<Row> rows;
    for (int kind : {10, 40})
        for (int line = 0; line < 4; ++line)
            rows.push_back(Laps(kind, false, 1.0f / 60.0f, 600.0, line));
    return rows;
}

}  // namespace qv

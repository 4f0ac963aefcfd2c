/*
 * Runs the offer panel while it is open: Update turns engine time into a whole-second text and
 * lights an icon at each change, and Exit clears the icons, tells the advert component and closes
 * the panel.
 */
#include "income/MoneyGiftMenu.h"

#include <cstddef>

#include "ads/RewardedVideoAir.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldValues.h"
#include "platform/GameObject.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Text.h"

namespace qv {

void MoneyGiftMenu::OnCreate() {
    startTime = engine().deltaTime();
}

void MoneyGiftMenu::OnStart() {
    HideIcons();
}

void MoneyGiftMenu::Update(float /*dt*/) {
    counter_ = FormatFixed(engine().time() - static_cast<double>(startTime), 0);
    // The label also remembers the last second shown, so without it neither the icons nor the
    // check below can run.
    if (!timerText) return;
    // A new second has begun: light the next of icons 1 to 6, which stay lit.
    if (counter_ != timerText->text) {
        // Keeps i within 1 to 6: after 5 comes 6, and after 6 it restarts at 1.
        if (i > 5) i = 0;
        ++i;
        const auto index = static_cast<std::size_t>(i);
        if (index < icons.size() && icons[index]) icons[index]->SetActive(true);
    }
    timerText->text = counter_;
    // Double earnings already run: nothing to offer.
    if (prefs().GetInt("airGift") == 2) gameObject().SetActive(false);
}

void MoneyGiftMenu::Exit() {
    HideIcons();
    // While an advert is being watched the flag stays unset, but the menu closes all the same.
    if (prefs().GetInt("AdsWatching") != 1 && rwa) rwa->airGiftObjectExit = true;
    SetEnabled(false);
    if (AirGiftMenu) AirGiftMenu->SetActive(false);
}

void MoneyGiftMenu::HideIcons() {
    for (GameObject* icon : icons)
        if (icon) icon->SetActive(false);
}

void MoneyGiftMenu::Register(ComponentRegistry& r) {
    r.AddField("rwa", &MoneyGiftMenu::rwa);
    r.AddField("icons", &MoneyGiftMenu::icons);
    r.AddField("i", &MoneyGiftMenu::i);
    r.AddField("startTime", &MoneyGiftMenu::startTime);
    r.AddField("timerText", &MoneyGiftMenu::timerText);
    r.AddField("AirGiftMenu", &MoneyGiftMenu::AirGiftMenu);

    r.AddMethod<MoneyGiftMenu>("Exit", &MoneyGiftMenu::Exit);
}

}  // namespace qv

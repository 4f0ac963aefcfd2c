/*
 * Drives the double-earnings offer through the whole game: its icons light up as seconds pass, it
 * disappears once the doubling runs, and its close button puts the icons out. Each test builds its
 * own game, opens the menu through the board and then runs frames, because the menu follows the
 * clock and the saved values only as frames pass.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "ads/RewardedVideoAir.h"
#include "board/Inventory.h"
#include "income/MoneyGiftMenu.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Text.h"
#include "support/GameHarness.h"

namespace qv {
namespace {

using testing::GameHarness;

struct AirMenu {
    GameHarness game;
    AirMenu() { game.Start(); }
    MoneyGiftMenu& menu() { return game.Get<MoneyGiftMenu>(); }
    std::vector<int> Lit() {
        std::vector<int> lit;
        // Looks at each icon's own flag, not at whether it can be seen, so a lit icon still counts
        // after the menu around it is hidden.
        for (std::size_t k = 0; k < menu().icons.size(); ++k)
            if (menu().icons[k]->activeSelf()) lit.push_back(static_cast<int>(k));
        return lit;
    }
};

TEST(AirGiftMenu, CountsTheSecondsSinceStartAndLightsAnIconEach) {
    AirMenu air;
    air.game.Run(2.4f);
    air.game.Get<Inventory>().AirGiftMenuOpen();
    air.game.Run(GameHarness::kFrame);
    // Seconds since the game started, not since the menu opened.
    EXPECT_EQ(air.menu().timerText->text, "2");
    // The clock already shows 2, yet one icon is lit: seconds that passed before the opening light
    // nothing. Seconds 3 and 4 then add icons 2 and 3.
    EXPECT_EQ(air.Lit(), (std::vector<int>{1}));
    air.game.Run(2.0f);
    EXPECT_EQ(air.menu().timerText->text, "4");
    EXPECT_EQ(air.Lit(), (std::vector<int>{1, 2, 3}));
    air.game.Run(4.0f);
    // Icons 1 to 6 stay lit and the count starts again at 1; icon 0 is never lit.
    EXPECT_EQ(air.Lit(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(air.menu().i, 1);
}

TEST(AirGiftMenu, HidesWhileDoubleEarningsRun) {
    AirMenu air;
    air.game.Get<Inventory>().AirGiftMenuOpen();
    air.game.Run(0.5f);
    // Without this check the test would also pass for a menu that never opened.
    EXPECT_TRUE(air.menu().AirGiftMenu->activeInHierarchy());
    air.game.prefs().SetInt("airGift", 2);
    air.game.Run(GameHarness::kFrame);
    EXPECT_FALSE(air.menu().AirGiftMenu->activeInHierarchy());
}

TEST(AirGiftMenu, CloseWithdrawsTheOfferUnlessAnAdvertIsWatched) {
    for (int watching : {0, 1}) {
        SCOPED_TRACE(watching);
        AirMenu air;
        MoneyGiftMenu& menu = air.menu();
        ASSERT_TRUE(menu.rwa);
        air.game.Get<Inventory>().AirGiftMenuOpen();
        air.game.Run(2.0f);
        // Something must be lit first, or the empty list after the click would prove nothing.
        ASSERT_FALSE(air.Lit().empty());
        air.game.prefs().SetInt("AdsWatching", watching);
        air.game.scene().Find("AirGiftMenu/Card/Close")->GetComponent<Button>()->Click();
        EXPECT_TRUE(air.Lit().empty());
        // Only this flag depends on "AdsWatching"; the icons, the component and the panel end up
        // the same in both rounds.
        EXPECT_EQ(menu.rwa->airGiftObjectExit, watching != 1);
        EXPECT_FALSE(menu.enabled());
        EXPECT_FALSE(menu.AirGiftMenu->activeInHierarchy());
    }
}

}  // namespace
}  // namespace qv

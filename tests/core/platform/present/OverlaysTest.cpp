/*
 * Has Overlays fill a DrawList and reads back the recorded commands, so what it draws is checked
 * without a screen or a real font. The advert tests hand it an AdOverlay built field by field; the
 * toast tests hand it a message and a callback that measures text. Each test reuses one Overlays
 * across several draws, which matters for toasts because it keeps their wrapping between calls. A
 * list has to be new or cleared before the next draw, or the helpers would also see the earlier
 * commands.
 */
#include "platform/present/Overlays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/AdSimulation.h"
#include "platform/Engine.h"

namespace qv {
namespace {

// Keeps draw order, because the tests compare the whole vector: a text that is missing, extra or
// moved fails.
std::vector<std::string> Texts(const DrawList& d) {
    std::vector<std::string> out;
    for (const DrawCommand& c : d.commands())
        if (c.kind == DrawCommand::Kind::Text && !c.text.empty()) out.emplace_back(c.text);
    return out;
}

// Returns the first match, or null when there is none. The pointer refers to a command held by the
// list, so look it up again after clearing or redrawing.
const DrawCommand* Find(const DrawList& d, DrawCommand::Kind kind, std::string_view picture) {
    for (const DrawCommand& c : d.commands())
        if (c.kind == kind && c.picture == picture) return &c;
    return nullptr;
}

// Every state of the advert screen: what it says, and whether the close control shows.
TEST(Overlays, AdvertScreenSaysWhereTheCountdownIsAndShowsCloseOnlyWhenItWorks) {
    using K = AdOverlay::Kind;
    struct Case {
        K kind;
        int secondsLeft;
        bool closable;
        std::vector<std::string> texts;
    };
    // A rewarded advert can be closed while it still counts down, at the cost of the reward; the
    // interstitial here gets its X only at 0.
    const Case cases[] = {
        {K::Rewarded, 4, true, {"Advert", "4", "Reward in 4", "Closing now earns nothing", "X"}},
        {K::Rewarded,
         0,
         true,
         {"Advert", "Thank you for watching", "Reward earned", "Tap X to go back to the game",
          "X"}},
        {K::Interstitial, 2, false, {"Advert", "2", "Close in 2"}},
        {K::Interstitial,
         0,
         true,
         {"Advert", "Thank you", "Advert over", "Tap X to go back to the game", "X"}},
    };
    Overlays overlays;
    for (const Case& c : cases) {
        AdOverlay advert;
        advert.kind = c.kind;
        advert.secondsLeft = c.secondsLeft;
        advert.closable = c.closable;
        advert.progress = 0.5f;
        DrawList d;
        overlays.AddAdvert(d, advert);
        EXPECT_EQ(Texts(d), c.texts) << c.secondsLeft;
        // The game is hidden under it, whole.
        ASSERT_FALSE(d.commands().empty());
        // The cover has to be the first command, so that the advert's own texts and pictures land
        // on top of it.
        const DrawCommand& cover = d.commands().front();
        EXPECT_EQ(cover.kind, DrawCommand::Kind::Fill);
        EXPECT_EQ(cover.rect.w, Engine::kCanvasWidth);
        EXPECT_EQ(cover.rect.h, Engine::kCanvasHeight);
        EXPECT_EQ(cover.color.a, 255);
        // The close control is drawn where a tap closes the advert.
        bool closeDrawn = false;
        for (const DrawCommand& cmd : d.commands())
            if (cmd.kind == DrawCommand::Kind::Picture &&
                cmd.rect.x == AdSimulation::kCloseRect.x &&
                cmd.rect.y == AdSimulation::kCloseRect.y &&
                cmd.rect.w == AdSimulation::kCloseRect.w)
                closeDrawn = true;
        EXPECT_EQ(closeDrawn, c.closable);
    }
    // The default overlay draws nothing, even from an Overlays that has just drawn four adverts.
    DrawList none;
    overlays.AddAdvert(none, AdOverlay{});
    EXPECT_TRUE(none.commands().empty());
}

// The progress bar never shrinks below a round dot, and grows with the countdown.
TEST(Overlays, AdvertProgressBarGrowsFromARoundDot) {
    Overlays overlays;
    AdOverlay advert;
    advert.kind = AdOverlay::Kind::Rewarded;
    advert.secondsLeft = 5;
    std::vector<float> widths;
    for (float p : {0.0f, 0.01f, 0.5f, 1.0f}) {
        advert.progress = p;
        DrawList d;
        overlays.AddAdvert(d, advert);
        // Only "ui-pill" pictures are counted, and the second one is taken as the fill. With fewer
        // than two the width is recorded as 0, which is how an absent fill shows up.
        int pills = 0;
        float width = 0.0f;
        for (const DrawCommand& c : d.commands())
            if (c.kind == DrawCommand::Kind::Picture && c.picture == "ui-pill" && ++pills == 2)
                width = c.rect.w;
        widths.push_back(pills >= 2 ? width : 0.0f);
    }
    EXPECT_EQ(widths[0], 0.0f);   // no fill before it starts
    // In proportion, 0.01 of the full 800 would be 8, so the minimum of 36 applies.
    EXPECT_EQ(widths[1], 36.0f);  // a dot as tall as the bar
    EXPECT_EQ(widths[2], 400.0f);
    EXPECT_EQ(widths[3], 800.0f);
}

// A fake font: every byte is half the size wide.
float HalfSizeWide(std::string_view text, float size) {
    return static_cast<float>(text.size()) * size * 0.5f;
}

TEST(Overlays, ToastFitsItsTextCentredAboveTheBottomBarAndWrapsLongOnes) {
    Overlays overlays;
    DrawList d;
    overlays.AddToast(d, "", HalfSizeWide);
    EXPECT_TRUE(d.commands().empty());

    overlays.AddToast(d, "Saved to Pictures", HalfSizeWide);
    const DrawCommand* panel = Find(d, DrawCommand::Kind::Picture, "ui-round-28");
    ASSERT_NE(panel, nullptr);
    // The text is 17 bytes, so it measures 8.5 times the text size; the panel adds the padding on
    // both sides.
    const float textWidth = HalfSizeWide("Saved to Pictures", Overlays::kToastTextSize);
    EXPECT_FLOAT_EQ(panel->rect.w, textWidth + 2 * Overlays::kToastPadX);
    EXPECT_FLOAT_EQ(panel->rect.x + panel->rect.w * 0.5f, Engine::kCanvasWidth * 0.5f);
    EXPECT_FLOAT_EQ(panel->rect.y + panel->rect.h, Overlays::kToastBottom);
    EXPECT_EQ(Texts(d), std::vector<std::string>{"Saved to Pictures"});

    // Too long for one line: wrapped at spaces, every line inside the panel, the panel no
    // wider than its limit and as tall as its lines.
    const std::string long_ =
        "Saved to /home/player/Pictures/Quorvane/quorvane-2026-12-26.png "
        "and ready to share with your friends";
    // Without this, Find would return the short toast's panel again.
    d.Clear();
    overlays.AddToast(d, long_, HalfSizeWide);
    panel = Find(d, DrawCommand::Kind::Picture, "ui-round-28");
    ASSERT_NE(panel, nullptr);
    const std::vector<std::string> lines = Texts(d);
    ASSERT_GE(lines.size(), 2u);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(HalfSizeWide(line, Overlays::kToastTextSize),
                  Overlays::kToastWidth - 2 * Overlays::kToastPadX)
            << line;
        joined += line;
    }
    // A break may swallow the space it falls on, so spaces are removed from both sides before
    // comparing.
    std::string spaceless = long_;
    std::erase(spaceless, ' ');
    std::erase(joined, ' ');
    EXPECT_EQ(joined, spaceless);  // nothing lost
    EXPECT_LE(panel->rect.w, Overlays::kToastWidth);
    EXPECT_FLOAT_EQ(panel->rect.h,
                    Overlays::kToastLineHeight * lines.size() + 2 * Overlays::kToastPadY);
    // The bottom edge stays put, so extra lines make the panel grow upwards.
    EXPECT_FLOAT_EQ(panel->rect.y + panel->rect.h, Overlays::kToastBottom);
}

// The wrapping is kept for the same message, and made again once the backend's text sizes
// change.
TEST(Overlays, ToastKeepsItsWrappingUntilRemeasured) {
    Overlays overlays;
    int calls = 0;
    float perByte = 0.5f;
    // Captures by reference, so the test can count calls and change the font behind the same
    // callback.
    auto measure = [&](std::string_view text, float size) {
        ++calls;
        return static_cast<float>(text.size()) * size * perByte;
    };
    DrawList d;
    overlays.AddToast(d, "Saved", measure);
    const int first = calls;
    EXPECT_GT(first, 0);
    d.Clear();
    overlays.AddToast(d, "Saved", measure);
    // Drawing the same message again measures nothing.
    EXPECT_EQ(calls, first);

    perByte = 1.0f;
    // The message is unchanged, so only this call tells Overlays that its kept widths are stale.
    overlays.Remeasure();
    d.Clear();
    overlays.AddToast(d, "Saved", measure);
    const DrawCommand* panel = Find(d, DrawCommand::Kind::Picture, "ui-round-28");
    ASSERT_NE(panel, nullptr);
    // Five bytes at a full size each give 5 text sizes, where the old measure gave 2.5.
    EXPECT_FLOAT_EQ(panel->rect.w, 5 * Overlays::kToastTextSize + 2 * Overlays::kToastPadX);
}

}  // namespace
}  // namespace qv

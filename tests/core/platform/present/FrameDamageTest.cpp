/*
 * Checks how the damage tracker compares each draw list with its own copy of the previous one and
 * says what must be repainted: nothing, some rectangles or the full view. Update both reports and
 * replaces the copy, so the order of calls decides what a list is compared with, and the first
 * call has nothing to compare. Invalidate and a changed view force a full paint again. The tests
 * build small frames, change one thing and then look at the kind, at points inside or outside the
 * rectangles, and at the number of leading commands that stayed the same.
 */
#include "platform/present/FrameDamage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qv {
namespace {

constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kRed{200, 30, 30, 255};

// A backdrop, a row of three tiles and a label: a board in miniature.
void Board(DrawList& d) {
    d.Gradient({0, 0, 1080, 1920}, {10, 20, 30, 255}, {30, 40, 50, 255});
    for (int i = 0; i < 3; ++i) d.Picture({100.0f + 300.0f * i, 800, 200, 200}, "tile", kWhite);
    d.Text({340, 200, 400, 80}, "300", 60.0f, kWhite, TextAlign::Centre);
}

// Tests points instead of exact rectangles, so the tracker stays free to merge or split its damage
// as long as the right places are covered.
bool Covered(const FrameDamage& f, Vec2 p) {
    for (const Rect& r : f.rects())
        if (r.Contains(p)) return true;
    return false;
}

// What one small frame shows; each case below changes one thing in it.
struct Look {
    // The defaults describe the reference frame. The built list points into these two strings, so
    // a Look has to outlive the lists made from it.
    std::string label = "12";
    std::string picture = "3";
    float y = 0.0f;
    Color fill{1, 2, 3, 255};
    float fontSize = 30.0f;
    TextAlign align = TextAlign::Left;
    bool clipped = true;
    bool extra = false;

    void Build(DrawList& l) const {
        // Starts from an empty list, so building twice into the same one does not add up.
        l.Clear();
        l.Fill({0, y, 10, 10}, fill);
        if (clipped) l.PushClip({0, 0, 5, 5});
        l.Picture({1, 1, 4, 4}, picture, {255, 255, 255, 255});
        if (clipped) l.PopClip();
        l.Text({0, 0, 100, 20}, label, fontSize, {9, 9, 9, 255}, align);
        if (extra) l.Gradient({0, 0, 1, 1}, {}, {});
    }
};

TEST(FrameDamage, TellsAnIdenticalListFromAnyChangedCommand) {
    Look look;
    DrawList list;
    look.Build(list);
    FrameDamage damage;
    EXPECT_EQ(damage.Update(list), FrameDamage::Kind::Full);  // nothing kept yet
    EXPECT_EQ(damage.Update(list), FrameDamage::Kind::None);
    // The copy owns its texts: the strings the list pointed into may change or go.
    look.label = "13";
    // The list was not rebuilt: it reads the new text through its pointer, while the kept copy
    // still says 12.
    EXPECT_NE(damage.Update(list), FrameDamage::Kind::None);
    look.label = "12";
    DrawList again;
    look.Build(again);
    EXPECT_NE(damage.Update(again), FrameDamage::Kind::None);  // back from "13"
    EXPECT_EQ(damage.Update(again), FrameDamage::Kind::None);

    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*change)(Look&);
    } cases[] = {
        {"text", [](Look& k) { k.label.pop_back(); }},
        {"picture", [](Look& k) { k.picture += '0'; }},
        {"position", [](Look& k) { k.y = 0.25f; }},
        {"colour", [](Look& k) { k.fill.a = 254; }},
        {"font size", [](Look& k) { k.fontSize = 31.0f; }},
        {"alignment", [](Look& k) { k.align = TextAlign::Right; }},
        {"no clip", [](Look& k) { k.clipped = false; }},
        {"one more command", [](Look& k) { k.extra = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Look changed;
        c.change(changed);
        DrawList other;
        changed.Build(other);
        // Puts the reference frame back as the kept copy. Without this, each case would be
        // compared with the case before it and differ in two things.
        damage.Update(again);
        // Either kind of repaint will do here; how large it is gets checked in the next test.
        EXPECT_NE(damage.Update(other), FrameDamage::Kind::None);
    }
    damage.Invalidate();
    EXPECT_EQ(damage.Update(again), FrameDamage::Kind::Full);
}

// One change from the board to another frame. The points are in canvas coordinates, and an empty
// list of points means that only the kind is checked.
struct Case {
    const char* name;
    std::function<void(DrawList&)> after;
    FrameDamage::Kind kind;
    std::vector<Vec2> damaged;    // must be repainted
    std::vector<Vec2> untouched;  // must not be
};

TEST(FrameDamage, FindsWhatChangedBetweenTwoFrames) {
    const std::vector<Case> cases = {
        {"unchanged", [](DrawList& d) { Board(d); }, FrameDamage::Kind::None, {}, {}},
        {"a tile moved",
         [](DrawList& d) {
             d.Gradient({0, 0, 1080, 1920}, {10, 20, 30, 255}, {30, 40, 50, 255});
             d.Picture({100, 800, 200, 200}, "tile", kWhite);
             // Moves from 400,800 to 430,820. The point 405,805 lies only in the old place and
             // 625,1015 only in the new one, so both places must be damaged.
             d.Picture({430, 820, 200, 200}, "tile", kWhite);
             d.Picture({700, 800, 200, 200}, "tile", kWhite);
             d.Text({340, 200, 400, 80}, "300", 60.0f, kWhite, TextAlign::Centre);
         },
         FrameDamage::Kind::Partial,
         {{405, 805}, {625, 1015}},
         {{200, 900}, {800, 900}, {540, 240}, {540, 1500}}},
        {"a runner appeared on top",
         [](DrawList& d) {
             Board(d);
             d.Fill({50, 1400, 100, 100}, kRed);
         },
         FrameDamage::Kind::Partial,
         {{100, 1450}},
         {{200, 900}, {540, 240}}},
        {"the label went",
         [](DrawList& d) {
             // The label is left out, so the damage has to come from the old frame: its box
             // spanned x 340 to 740 and y 200 to 280.
             d.Gradient({0, 0, 1080, 1920}, {10, 20, 30, 255}, {30, 40, 50, 255});
             for (int i = 0; i < 3; ++i)
                 d.Picture({100.0f + 300.0f * i, 800, 200, 200}, "tile", kWhite);
         },
         FrameDamage::Kind::Partial,
         {{540, 240}},
         {{200, 900}}},
        {"the label's text changed, and its line is taller than its box",
         [](DrawList& d) {
             d.Gradient({0, 0, 1080, 1920}, {10, 20, 30, 255}, {30, 40, 50, 255});
             for (int i = 0; i < 3; ++i)
                 d.Picture({100.0f + 300.0f * i, 800, 200, 200}, "tile", kWhite);
             // The box now spans y 230 to 250, so the points at 215 and 265 lie above and below
             // it.
             d.Text({340, 230, 400, 20}, "310", 60.0f, kWhite, TextAlign::Centre);
         },
         FrameDamage::Kind::Partial,
         {{540, 215}, {540, 265}},
         {{200, 900}}},
        {"two tiles swapped places in the order",
         [](DrawList& d) {
             d.Gradient({0, 0, 1080, 1920}, {10, 20, 30, 255}, {30, 40, 50, 255});
             // The same three tiles in another order. The two do not overlap, so no point is
             // demanded, but the third tile and the label must stay out of the damage.
             d.Picture({400, 800, 200, 200}, "tile", kWhite);
             d.Picture({100, 800, 200, 200}, "tile", kWhite);
             d.Picture({700, 800, 200, 200}, "tile", kWhite);
             d.Text({340, 200, 400, 80}, "300", 60.0f, kWhite, TextAlign::Centre);
         },
         FrameDamage::Kind::Partial,
         {},
         {{800, 900}, {540, 240}}},
        {"a tile clipped by a scroll view",
         [](DrawList& d) {
             d.Gradient({0, 0, 1080, 1920}, {10, 20, 30, 255}, {30, 40, 50, 255});
             d.Picture({100, 800, 200, 200}, "tile", kWhite);
             // Shows x 400 to 500 of a tile that used to reach 600, so the part at 550 has to be
             // painted over although the tile's own rectangle is the same.
             d.PushClip({400, 800, 100, 200});
             d.Picture({400, 800, 200, 200}, "tile", kWhite);
             d.PopClip();
             d.Picture({700, 800, 200, 200}, "tile", kWhite);
             d.Text({340, 200, 400, 80}, "300", 60.0f, kWhite, TextAlign::Centre);
         },
         FrameDamage::Kind::Partial,
         {{550, 900}},
         {{200, 900}}},
        {"the backdrop changed colour",
         [](DrawList& d) {
             // Only the blue of the first colour differs, 90 instead of 50, but the backdrop
             // covers the whole canvas and so does the damage.
             d.Gradient({0, 0, 1080, 1920}, {10, 20, 90, 255}, {30, 40, 50, 255});
             for (int i = 0; i < 3; ++i)
                 d.Picture({100.0f + 300.0f * i, 800, 200, 200}, "tile", kWhite);
             d.Text({340, 200, 400, 80}, "300", 60.0f, kWhite, TextAlign::Centre);
         },
         FrameDamage::Kind::Full,
         {{0, 0}, {1079, 1919}},
         {}},
        {"an invisible fill came and a clip hides a new tile",
         [](DrawList& d) {
             Board(d);
             // Neither addition can be seen: the fill has an alpha of 0 and the clip has no area.
             // Comparing raw commands would report a change here.
             d.Fill({0, 0, 500, 500}, {0, 0, 0, 0});
             d.PushClip({0, 0, 0, 0});
             d.Picture({0, 0, 500, 500}, "tile", kWhite);
             d.PopClip();
         },
         FrameDamage::Kind::None,
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh tracker for each case, so no earlier case leaves a copy behind.
        FrameDamage f;
        DrawList before, after;
        Board(before);
        EXPECT_EQ(f.Update(before), FrameDamage::Kind::Full);  // nothing to compare with
        c.after(after);
        EXPECT_EQ(f.Update(after), c.kind);
        for (Vec2 p : c.damaged) EXPECT_TRUE(Covered(f, p)) << p.x << "," << p.y;
        for (Vec2 p : c.untouched) EXPECT_FALSE(Covered(f, p)) << p.x << "," << p.y;
        EXPECT_LE(f.rects().size(), FrameDamage::kMaxRects);
        // The same list again changes nothing.
        EXPECT_EQ(f.Update(after), FrameDamage::Kind::None);
    }
}

TEST(FrameDamage, KeepsItsOwnCopyOfTextsAndSeesTheCaretMove) {
    FrameDamage f;
    std::string money = "300";
    // The list dies when the lambda returns, so the next call can compare only with what the
    // tracker copied.
    auto frame = [&](int caret) {
        DrawList d;
        d.Fill({0, 0, 1080, 1920}, {0, 0, 0, 255});
        d.Text({100, 100, 300, 80}, money, 50.0f, kWhite, TextAlign::Left, caret);
        return f.Update(d);
    };
    frame(-1);
    money = "301";  // the same storage, other bytes
    // Had the tracker kept a pointer to the text, both sides would now read 301 and the change
    // would be missed.
    EXPECT_EQ(frame(-1), FrameDamage::Kind::Partial);
    money = std::string("301");  // other storage, the same bytes
    EXPECT_EQ(frame(-1), FrameDamage::Kind::None);
    // The text is the same from here on; the caret position alone makes the difference.
    EXPECT_EQ(frame(1), FrameDamage::Kind::Partial);
    EXPECT_EQ(frame(2), FrameDamage::Kind::Partial);
    f.Invalidate();
    EXPECT_EQ(frame(2), FrameDamage::Kind::Full);
}

TEST(FrameDamage, ManySmallChangesMergeIntoAFewRectangles) {
    // Runners all round a track: each one moves a little every frame.
    FrameDamage f;
    auto frame = [&](float step) {
        DrawList d;
        d.Fill({0, 0, 1080, 1920}, {0, 0, 0, 255});
        // The runners stand 60 apart and are 50 wide, in rows at y 300, 320 and 340. A step of 3
        // changes all 15, more small changes than should each keep a rectangle.
        for (int i = 0; i < 15; ++i)
            d.Picture({60.0f + 60.0f * i + step, 300.0f + 20.0f * (i % 3), 50, 50}, "runner",
                      kWhite);
        d.Text({0, 1800, 0, 60}, "x", 40.0f, kWhite, TextAlign::Left);  // an unsized box
        return f.Update(d);
    };
    frame(0);
    EXPECT_EQ(frame(3), FrameDamage::Kind::Partial);
    ASSERT_LE(f.rects().size(), FrameDamage::kMaxRects);
    float area = 0;
    for (const Rect& r : f.rects()) area += r.w * r.h;
    // One band round all old and new places would be x 60 to 953 and y 300 to 390, about 80,000
    // units, which fits under the limit of 103,680.
    EXPECT_LT(area, 0.05f * 1080 * 1920);
    // The point is 2 in from the old left edge while the runner has moved by 3, so it lies in the
    // strip that was just uncovered.
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(Covered(f, {62.0f + 60.0f * i, 302.0f + 20.0f * (i % 3)})) << i;

    // A text whose box has no width may run across the whole canvas.
    DrawList d;
    d.Fill({0, 0, 1080, 1920}, {0, 0, 0, 255});
    // The runners and the text are all gone. The single letter began at x 0, yet damage is
    // expected out at x 1000.
    EXPECT_EQ(f.Update(d), FrameDamage::Kind::Partial);
    EXPECT_TRUE(Covered(f, {1000, 1830}));
}

// A tall screen shows canvas above and below the layout, where the bars and covers reach: a
// change there is damage too, and a new view is a full paint of all of it.
TEST(FrameDamage, ATallViewIsDamagedBeyondTheLayout) {
    FrameDamage f;
    // Reaches from y -150 to 2070, which is 150 beyond the 1920 high layout at each end.
    const Rect tall{0, -150, 1080, 2220};
    f.SetView(tall);
    auto frame = [&](Color bar) {
        DrawList d;
        d.Fill(tall, {10, 20, 30, 255});
        d.Fill({0, -150, 1080, 300}, bar);  // a top bar reaching the screen's top edge
        return f.Update(d);
    };
    EXPECT_EQ(frame(kWhite), FrameDamage::Kind::Full);
    // A full paint is given as one rectangle equal to the view, so callers can use the rectangles
    // without a special case.
    ASSERT_EQ(f.rects().size(), 1u);
    EXPECT_EQ(f.rects()[0].y, tall.y);
    EXPECT_EQ(f.rects()[0].h, tall.h);
    EXPECT_EQ(frame(kRed), FrameDamage::Kind::Partial);
    // The bar spans y -150 to 150, so this point is damaged although it lies above the layout's
    // top edge at 0.
    EXPECT_TRUE(Covered(f, {540, -100}));
    EXPECT_FALSE(Covered(f, {540, 1000}));
    f.SetView({0, 0, 1080, 1920});
    // The frame is the same as the last one; the new view alone causes the full paint.
    EXPECT_EQ(frame(kRed), FrameDamage::Kind::Full);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST(FrameDamage, CountsTheCommandsBeforeTheFirstChange) {
    // Visible commands: the backdrop (0), the clipped picture (3), the label (5).
    auto build = [](DrawList& d, float labelY, Color picture) {
        d.Clear();
        d.Fill({0, 0, 1080, 1920}, {10, 10, 10, 255});
        d.Fill({0, 0, 50, 50}, {0, 0, 0, 0});  // paints nothing
        d.PushClip({0, 0, 500, 500});
        d.Picture({10, 10, 100, 100}, "tile", picture);
        d.PopClip();
        d.Text({0, labelY, 400, 80}, "300", 60.0f, kWhite, TextAlign::Centre);
    };
    DrawList list;
    FrameDamage damage;
    build(list, 600, kWhite);
    damage.Update(list);
    EXPECT_EQ(damage.unchanged(), 0u);  // nothing to compare with
    build(list, 700, kWhite);
    ASSERT_EQ(damage.Update(list), FrameDamage::Kind::Partial);
    // The backdrop and the picture match and the label moved. This counts visible commands, not
    // places in the list.
    EXPECT_EQ(damage.unchanged(), 2u);
    EXPECT_EQ(damage.CommandsBefore(0), 0u);
    // Turns a count of visible commands into a count of list commands: the picture is visible
    // command 1, but the backdrop, the empty fill and the clip come before it.
    EXPECT_EQ(damage.CommandsBefore(1), 3u);
    EXPECT_EQ(damage.CommandsBefore(2), 5u);
    EXPECT_EQ(damage.CommandsBefore(3), 6u);  // the whole list
    build(list, 700, kRed);
    damage.Update(list);
    // Counting stops at the first difference, so the label after the picture does not count
    // although it is unchanged.
    EXPECT_EQ(damage.unchanged(), 1u);
    damage.Update(list);
    // Nothing differs, so the count is the number of visible commands, 3, and not the 6 in the
    // list.
    EXPECT_EQ(damage.unchanged(), 3u);
    damage.Invalidate();
    damage.Update(list);
    EXPECT_EQ(damage.unchanged(), 0u);
}

}  // namespace
}  // namespace qv

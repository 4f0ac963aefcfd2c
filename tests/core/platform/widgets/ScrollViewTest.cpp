#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/ComponentRegistry.h"
#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/GameHost.h"
#include "platform/GameObject.h"
#include "platform/GridLayout.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/RgbImage.h"
#include "platform/Scene.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/widgets/ScrollView.h"

namespace qv {
namespace {

constexpr float kDt = 1.0f / 60.0f;
// A 600 x 200 viewport at (100, 1000) over a backdrop button; eight 180-wide tiles, 20 apart,
// 20 in from the start: the row is 1620 long, so it scrolls by up to 1020.
constexpr Rect kViewport{100, 1000, 600, 200};
constexpr float kMaxOffset = 1020.0f;
constexpr int kTiles = 8;

GameObject* Box(Scene& s, const char* name, Rect r, GameObject* parent = nullptr) {
    GameObject* o = s.CreateObject(name, parent);
    o->rect.anchor = {0, 0};
    o->rect.pivot = {0, 0};
    o->rect.position = {r.x, r.y};
    o->rect.size = {r.w, r.h};
    return o;
}

// Builds the row into `s`; counts the taps on each tile and on the backdrop.
struct Row {
    ScrollView* view = nullptr;
    GameObject* content = nullptr;
    std::vector<GameObject*> tiles;
    std::vector<int> taps = std::vector<int>(kTiles, 0);
    int backdropTaps = 0;

    void Build(Scene& s, ScrollView::Axis axis = ScrollView::Axis::Horizontal) {
        GameObject* back = Box(s, "Backdrop", {0, 0, 1080, 1920});
        back->AddComponent<Image>("", Color{0, 0, 255, 255});
        back->AddComponent<Button>()->AddListener([this] { ++backdropTaps; });
        const bool across = axis == ScrollView::Axis::Horizontal;
        GameObject* viewport =
            Box(s, "Viewport", across ? kViewport : Rect{100, 300, 200, 600}, back);
        view = viewport->AddComponent<ScrollView>();
        view->axis = axis;
        content = s.CreateObject("Content", viewport);
        auto* grid = content->AddComponent<GridLayout>();
        grid->cellSize = {180, 180};
        grid->spacing = across ? Vec2{20, 0} : Vec2{0, 20};
        grid->padding = across ? Vec2{20, 10} : Vec2{10, 20};
        grid->columns = across ? kTiles : 1;
        grid->centre = false;
        for (int i = 0; i < kTiles; ++i) {
            GameObject* tile = s.CreateObject("Tile " + std::to_string(i), content);
            tile->AddComponent<Image>("", Color{255, 0, 0, 255});
            tile->AddComponent<Button>()->AddListener([this, i] { ++taps[i]; });
            tiles.push_back(tile);
        }
    }
    float TileLeft(int i) const { return tiles[i]->WorldRect().x; }
};

struct ScrollFixture : ::testing::Test {
    Log log;
    Engine engine{Services{.log = &log}};
    Row row;

    void SetUp() override {
        log.SetEcho(false);
        Load();
    }
    void Load(ScrollView::Axis axis = ScrollView::Axis::Horizontal) {
        const char* name = axis == ScrollView::Axis::Horizontal ? "row" : "column";
        engine.RegisterScene(static_cast<int>(axis), name,
                             [this, axis](Scene& s) { row.Build(s, axis); });
        ASSERT_TRUE(engine.LoadScene(name));
        engine.Frame(0.0f);
        engine.Frame(kDt);
    }
    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    // Presses at `from`, moves to `to` in `steps` frames, and releases in the next frame
    // (at once: a fling) or after a rest of `rest` seconds.
    void Drag(Vec2 from, Vec2 to, int steps, float rest = -1.0f, float dt = kDt) {
        engine.PointerPress(from);
        engine.Frame(dt);
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / steps;
            engine.PointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            engine.Frame(dt);
        }
        if (rest > 0.0f) Frames(static_cast<int>(std::ceil(rest / dt)), dt);
        engine.PointerRelease();
        engine.Frame(dt);
    }
    void Tap(Vec2 p) {
        engine.PointerPress(p);
        engine.Frame(kDt);
        engine.PointerRelease();
        engine.Frame(kDt);
    }
};

TEST_F(ScrollFixture, DragMovesTheContentWithTheFingerAndClampsAtBothEnds) {
    ASSERT_FLOAT_EQ(row.view->maxOffset(), kMaxOffset);
    const float left0 = row.TileLeft(0);
    EXPECT_FLOAT_EQ(left0, kViewport.x + 20);

    // Held still before lifting: no glide, the row stays where the finger left it.
    Drag({500, 1100}, {200, 1100}, 10, 0.3f);
    EXPECT_FLOAT_EQ(row.view->offset(), 300.0f);
    EXPECT_FLOAT_EQ(row.TileLeft(0), left0 - 300.0f);
    EXPECT_FALSE(row.view->moving());

    // Far past the last tile: the row stops with its end at the viewport's edge...
    Drag({650, 1100}, {-2000, 1100}, 10, 0.3f);
    EXPECT_FLOAT_EQ(row.view->offset(), kMaxOffset);
    EXPECT_FLOAT_EQ(row.tiles.back()->WorldRect().x + 180 + 20, kViewport.x + kViewport.w);
    // ...and answers at once when the finger turns back, however far it went.
    engine.PointerPress({650, 1100});
    engine.Frame(kDt);
    engine.PointerMove({-500, 1100});
    engine.Frame(kDt);
    engine.PointerMove({-450, 1100});
    engine.Frame(kDt);
    EXPECT_FLOAT_EQ(row.view->offset(), kMaxOffset - 50.0f);
    engine.PointerMove({3000, 1100});  // past the first tile
    engine.Frame(kDt);
    EXPECT_FLOAT_EQ(row.view->offset(), 0.0f);
    Frames(10);
    engine.PointerRelease();
    engine.Frame(kDt);
    EXPECT_FLOAT_EQ(row.TileLeft(0), left0);
}

TEST_F(ScrollFixture, FlingGlidesOnSlowsDownAndStopsTheSameAtAnyFrameRate) {
    ScrollView& view = *row.view;
    const float glide = 1800.0f * view.decay;  // the whole glide of a 1800 pixels/s fling
    // 30 pixels a frame at 60 frames a second, lifted at once: 1800 pixels a second.
    Drag({600, 1100}, {300, 1100}, 10);
    // The release frame already glides one step at the release speed.
    EXPECT_NEAR(view.offset(), 300.0f + glide * (1.0f - std::exp(-kDt / view.decay)), 0.01f);
    ASSERT_TRUE(view.moving());
    float last = view.offset(), lastStep = 1e9f;
    int frames = 0;
    while (view.moving() && frames < 600) {
        engine.Frame(kDt);
        const float step = view.offset() - last;
        EXPECT_GT(step, 0.0f);
        EXPECT_LE(step, lastStep + 1e-3f);  // never speeds up
        if (frames == 30) {                 // half a second on
            EXPECT_GT(view.offset(), 300.0f + 0.75f * glide);
        }
        last = view.offset();
        lastStep = step;
        ++frames;
    }
    EXPECT_LT(frames, 120);
    EXPECT_NEAR(view.offset() - 300.0f, glide, 8.0f);
    Frames(5);
    EXPECT_EQ(view.offset(), last);  // stopped means still

    // The same finger speed at 20 frames a second glides as far.
    view.ScrollTo(0.0f);
    Drag({600, 1100}, {240, 1100}, 4, -1.0f, 1.0f / 20.0f);
    Frames(60, 1.0f / 20.0f);
    EXPECT_FALSE(view.moving());
    EXPECT_NEAR(view.offset() - 360.0f, glide, 8.0f);
}

TEST_F(ScrollFixture, FlingStopsAtTheEndAndAFingerCatchesAGlide) {
    row.view->ScrollTo(600.0f);
    Drag({600, 1100}, {300, 1100}, 10);  // would glide on to about 1485
    Frames(30);
    EXPECT_FLOAT_EQ(row.view->offset(), kMaxOffset);
    EXPECT_FALSE(row.view->moving());

    row.view->ScrollTo(0.0f);
    Drag({600, 1100}, {300, 1100}, 10);
    engine.Frame(kDt);
    ASSERT_TRUE(row.view->moving());
    engine.PointerPress({400, 1100});
    engine.Frame(kDt);
    const float caught = row.view->offset();
    Frames(20);
    EXPECT_EQ(row.view->offset(), caught);
    engine.PointerRelease();
    engine.Frame(kDt);
    Frames(20);
    EXPECT_EQ(row.view->offset(), caught);
}

TEST_F(ScrollFixture, TapPressesATileButDragFromItsButtonScrollsInstead) {
    Tap({row.TileLeft(1) + 90, 1100});
    EXPECT_EQ(row.taps[1], 1);
    // Within the drag threshold it is still a tap.
    engine.PointerPress({row.TileLeft(1) + 90, 1100});
    engine.PointerMove({row.TileLeft(1) + 90 - 6, 1104});
    engine.Frame(kDt);
    engine.PointerRelease();
    engine.Frame(kDt);
    EXPECT_EQ(row.taps[1], 2);
    EXPECT_FLOAT_EQ(row.view->offset(), 0.0f);

    // Past the threshold and back over the same tile: the row scrolled, the tile is not tapped.
    const Vec2 at{row.TileLeft(1) + 90, 1100};
    engine.PointerPress(at);
    engine.Frame(kDt);
    engine.PointerMove({at.x - 40, at.y});
    engine.Frame(kDt);
    EXPECT_FLOAT_EQ(row.view->offset(), 40.0f);
    engine.PointerMove(at);
    engine.Frame(kDt);
    Frames(10);
    engine.PointerRelease();
    engine.Frame(kDt);
    EXPECT_EQ(row.taps, (std::vector<int>{0, 2, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(row.backdropTaps, 0);
    EXPECT_FLOAT_EQ(row.view->offset(), 0.0f);

    // A touch the system takes away mid-drag leaves the row still, with nothing tapped.
    engine.PointerPress(at);
    engine.Frame(kDt);
    engine.PointerMove({at.x - 100, at.y});
    engine.Frame(kDt);
    engine.PointerCancel();
    engine.Frame(kDt);
    Frames(10);
    EXPECT_FLOAT_EQ(row.view->offset(), 100.0f);
    EXPECT_FALSE(row.view->moving());
    EXPECT_EQ(row.taps[1], 2);
}

TEST_F(ScrollFixture, TilesOutsideTheViewportCannotBeTapped) {
    // Tile 3 sits at 720..900 on screen, right of the viewport that ends at 700.
    ASSERT_GT(row.TileLeft(3), kViewport.x + kViewport.w);
    Tap({800, 1100});
    EXPECT_EQ(row.taps[3], 0);
    EXPECT_EQ(row.backdropTaps, 1);

    // Scrolled by 100, tile 3 straddles the edge: only its visible part takes taps.
    row.view->ScrollTo(100.0f);
    engine.Frame(kDt);
    Tap({650, 1100});
    EXPECT_EQ(row.taps[3], 1);
    Tap({750, 1100});
    EXPECT_EQ(row.taps[3], 1);
    EXPECT_EQ(row.backdropTaps, 2);
    // Tile 0 has scrolled out to the left, over the backdrop.
    Tap({row.TileLeft(0) + 50, 1100});
    EXPECT_EQ(row.taps[0], 0);
    EXPECT_EQ(row.backdropTaps, 3);
}

TEST_F(ScrollFixture, ScrollToAndScrollToChildClampAndBringATileIntoView) {
    struct Case {
        float ask, got;
    };
    for (Case c : {Case{5000, kMaxOffset}, Case{-30, 0}, Case{412.5f, 412.5f}, Case{NAN, 0}}) {
        row.view->ScrollTo(c.ask);
        EXPECT_FLOAT_EQ(row.view->offset(), c.got) << c.ask;
    }
    // The least scroll that shows the whole tile, from either side.
    row.view->ScrollTo(0.0f);
    row.view->ScrollToChild(*row.tiles[5]);  // 1020..1200 in the row
    EXPECT_FLOAT_EQ(row.view->offset(), 1200.0f - 600.0f);
    row.view->ScrollToChild(*row.tiles[4]);  // already in view: stays
    EXPECT_FLOAT_EQ(row.view->offset(), 600.0f);
    row.view->ScrollToChild(*row.tiles[1]);  // 220..400
    EXPECT_FLOAT_EQ(row.view->offset(), 220.0f);
    engine.Frame(kDt);
    EXPECT_FLOAT_EQ(row.TileLeft(1), kViewport.x);

    // The scenario runner reaches the same operations and fields by name.
    ComponentRegistry registry;
    registry.AddEveryType();
    ASSERT_TRUE(registry.Call(*row.view, "ScrollToChild", Arg{std::string("Tile 7")}));
    Value v;
    ASSERT_TRUE(registry.Read(*row.view, "offset", v));
    EXPECT_EQ(std::get<double>(v.v), 1600.0 - 600.0);  // tile 7 ends at 1600
    ASSERT_TRUE(registry.Call(*row.view, "ScrollTo", Arg{std::int64_t{250}}));
    ASSERT_TRUE(registry.Read(*row.view, "offset", v));
    EXPECT_EQ(std::get<double>(v.v), 250.0);
    ASSERT_TRUE(registry.Read(*row.view, "maxOffset", v));
    EXPECT_EQ(std::get<double>(v.v), kMaxOffset);
}

TEST_F(ScrollFixture, FewerTilesShortenTheRowAndAShortRowStaysAtTheStart) {
    row.view->ScrollTo(kMaxOffset);
    for (int i = 3; i < kTiles; ++i) row.tiles[i]->SetActive(false);
    engine.Frame(kDt);
    // Three tiles: 20 + 3 * 180 + 2 * 20 + 20 = 620, 20 more than the viewport.
    EXPECT_FLOAT_EQ(row.view->maxOffset(), 20.0f);
    EXPECT_FLOAT_EQ(row.view->offset(), 20.0f);
    row.tiles[2]->SetActive(false);
    engine.Frame(kDt);
    EXPECT_FLOAT_EQ(row.view->maxOffset(), 0.0f);
    EXPECT_FLOAT_EQ(row.view->offset(), 0.0f);
    Drag({500, 1100}, {100, 1100}, 5);
    Frames(30);
    EXPECT_FLOAT_EQ(row.view->offset(), 0.0f);
    EXPECT_FLOAT_EQ(row.TileLeft(0), kViewport.x + 20);
}

TEST_F(ScrollFixture, DrawListAndCaptureClipTheRowToItsViewport) {
    row.view->ScrollTo(100.0f);
    engine.Frame(kDt);
    // The tiles are drawn between a clip to the viewport and the clip's end.
    const auto& cmds = engine.drawList().commands();
    int clipAt = -1, endAt = -1, tilesInside = 0;
    for (int i = 0; i < static_cast<int>(cmds.size()); ++i) {
        if (cmds[i].kind == DrawCommand::Kind::Clip) (clipAt < 0 ? clipAt : endAt) = i;
        if (cmds[i].kind == DrawCommand::Kind::Fill && cmds[i].color.r == 255 && clipAt >= 0 &&
            endAt < 0)
            ++tilesInside;
    }
    ASSERT_GE(clipAt, 0);
    ASSERT_GT(endAt, clipAt);
    EXPECT_EQ(cmds[clipAt].rect.x, kViewport.x);
    EXPECT_EQ(cmds[clipAt].rect.w, kViewport.w);
    EXPECT_EQ(cmds[endAt].rect.w, DrawList::kEverywhere.w);
    EXPECT_EQ(tilesInside, kTiles);

    // Nested clips narrow; each end restores the one before.
    DrawList list;
    list.PushClip({0, 0, 100, 100});
    list.PushClip({50, 60, 100, 100});
    list.PopClip();
    list.PopClip();
    list.PopClip();  // one too many: ignored
    ASSERT_EQ(list.commands().size(), 4u);
    const Rect inner = list.commands()[1].rect;
    EXPECT_EQ((Vec2{inner.x, inner.y}), (Vec2{50, 60}));
    EXPECT_EQ((Vec2{inner.w, inner.h}), (Vec2{50, 40}));
    EXPECT_EQ(list.commands()[2].rect.w, 100.0f);
    EXPECT_EQ(list.commands()[3].rect.w, DrawList::kEverywhere.w);
}

// What the headless capture paints: red tiles inside the viewport only, blue backdrop around.
TEST(ScrollViewCapture, TilesAreNotPaintedOutsideTheViewport) {
    HeadlessBackend backend;
    GameHost::Options small;
    small.screenWidth = 108;
    small.screenHeight = 192;
    Row row;
    GameHost host(small, backend.services(), [&row](GameHost& h) {
        h.engine().RegisterScene(0, "row", [&row](Scene& s) { row.Build(s); });
    });
    backend.Attach(host);
    host.log().SetEcho(false);
    ASSERT_TRUE(host.Start("row"));
    host.Frame(kDt);
    ASSERT_TRUE(row.view);
    row.view->ScrollTo(100.0f);  // tile 0 is cut by the left edge, tile 3 by the right
    host.Frame(kDt);
    RgbImage shot;
    ASSERT_TRUE(backend.Capture(shot));
    auto red = [&](int x, int y) {
        const std::uint8_t* p = &shot.rgb[(static_cast<std::size_t>(y) * shot.width + x) * 3];
        return p[0] == 255 && p[2] == 0;
    };
    int redOutside = 0, redInside = 0;
    for (int y = 100; y < 120; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const bool inside = x >= 10 && x < 70;  // the viewport, a tenth the size
            if (red(x, y)) ++(inside ? redInside : redOutside);
        }
    EXPECT_EQ(redOutside, 0);
    EXPECT_GT(redInside, 0);
    EXPECT_TRUE(red(10, 110));   // tile 0's visible part, from the viewport's left edge
    EXPECT_FALSE(red(9, 110));   // its hidden part
    EXPECT_TRUE(red(69, 110));   // tile 3's visible part, up to the right edge
    EXPECT_FALSE(red(70, 110));  // and no further
}

TEST_F(ScrollFixture, VerticalRowScrollsUpAndDown) {
    row = Row{};
    Load(ScrollView::Axis::Vertical);
    // 600 tall: the column is 1620 long, as the row was wide.
    ASSERT_FLOAT_EQ(row.view->maxOffset(), kMaxOffset);
    Drag({200, 800}, {200, 500}, 10, 0.3f);
    EXPECT_FLOAT_EQ(row.view->offset(), 300.0f);
    EXPECT_FLOAT_EQ(row.tiles[0]->WorldRect().y, 300 + 20 - 300.0f);
    row.view->ScrollToChild(*row.tiles[7]);
    EXPECT_FLOAT_EQ(row.view->offset(), 1600.0f - 600.0f);
    // Sideways moves do not scroll a column.
    row.view->ScrollTo(0.0f);
    Drag({200, 800}, {50, 800}, 5, 0.3f);
    EXPECT_FLOAT_EQ(row.view->offset(), 0.0f);
}

}  // namespace
}  // namespace qv

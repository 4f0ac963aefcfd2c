#include <gtest/gtest.h>

#include <string>

#include "SdlTestSupport.h"
#include "platform/GameHost.h"
#include "platform/GameObject.h"
#include "platform/GridLayout.h"
#include "platform/Image.h"
#include "platform/RgbaImage.h"
#include "platform/Scene.h"
#include "platform/widgets/ScrollView.h"

namespace qv {
namespace {

using namespace sdltest;

GameObject* Box(Scene& scene, const char* name, Rect r, GameObject* parent = nullptr) {
    GameObject* o = scene.CreateObject(name, parent);
    o->rect.anchor = {0, 0};
    o->rect.pivot = {0, 0};
    o->rect.position = {r.x, r.y};
    o->rect.size = {r.w, r.h};
    return o;
}

RgbaImage SolidRed() {
    RgbaImage image(8, 8);
    for (int i = 0; i < 64; ++i) {
        image.rgba[static_cast<std::size_t>(i * 4)] = 255;
        image.rgba[static_cast<std::size_t>(i * 4 + 3)] = 255;
    }
    return image;
}

bool Red(Color c) {
    return c.r > 200 && c.g < 60 && c.b < 60;
}

// A scrolled row of red tiles (plain fills and pictures with pixels, which are copied as
// textures) is painted only inside its viewport; a viewport of no width paints nothing.
TEST(SdlRenderer, AClippedRowPaintsNothingOutsideItsViewport) {
    auto backend = MakeBackend(540, 960);
    ASSERT_TRUE(backend);
    ScrollView* view = nullptr;
    GameHost host({}, backend->services(), [&view](GameHost& h) {
        h.resources().AddPicture("red", SolidRed());
        h.engine().RegisterScene(0, "row", [&view](Scene& s) {
            GameObject* back = Box(s, "Back", {0, 0, 1080, 1920});
            back->AddComponent<Image>("", Color{0, 0, 200, 255});
            auto row = [&](const char* name, Rect at) {
                GameObject* viewport = Box(s, name, at, back);
                auto* scroll = viewport->AddComponent<ScrollView>();
                GameObject* content = s.CreateObject("Content", viewport);
                auto* grid = content->AddComponent<GridLayout>();
                grid->cellSize = {180, 180};
                grid->spacing = {20, 0};
                grid->padding = {20, 10};
                grid->columns = 8;
                grid->centre = false;
                for (int i = 0; i < 8; ++i) {
                    GameObject* tile = s.CreateObject("Tile " + std::to_string(i), content);
                    if (i % 2)
                        tile->AddComponent<Image>("red");
                    else
                        tile->AddComponent<Image>("", Color{255, 0, 0, 255});
                }
                return scroll;
            };
            view = row("Shelf", {100, 1000, 600, 200});
            row("Closed", {100, 400, 0, 200});
        });
    });
    host.log().SetEcho(false);
    ASSERT_TRUE(host.Start("row"));
    backend->Attach(host);
    RgbImage shot;
    auto frame = [&] {
        backend->PumpEvents();
        host.Frame(1.0f / 60.0f);
        EXPECT_TRUE(backend->Capture(shot));
        backend->Present();
    };
    frame();
    ASSERT_TRUE(view);
    view->ScrollTo(110.0f);  // tile 0 is cut by the left edge, tile 3 by the right
    frame();
    KeepShot(shot, "scroll-clip");

    // At half size the viewport covers screen pixels 50..349 by 500..599.
    const Rect inside{50, 500, 300, 100};
    const int all = CountPixels(shot, {0, 0, 540, 960}, Red);
    const int within = CountPixels(shot, inside, Red);
    EXPECT_GT(within, 0);
    EXPECT_EQ(all, within);
    EXPECT_TRUE(Red(PixelAt(shot, 50, 550)));    // tile 0's visible part
    EXPECT_FALSE(Red(PixelAt(shot, 49, 550)));   // and its hidden part
    EXPECT_TRUE(Red(PixelAt(shot, 349, 550)));   // tile 3 (a picture) up to the edge
    EXPECT_FALSE(Red(PixelAt(shot, 350, 550)));  // and no further
}

}  // namespace
}  // namespace qv

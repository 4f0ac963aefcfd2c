#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/GameHost.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/MeshRenderer.h"
#include "platform/RgbImage.h"
#include "platform/RgbaImage.h"
#include "platform/Scene.h"
#include "platform/headless/HeadlessBackend.h"

namespace qv {
namespace {

GameObject* Box(Scene& scene, const char* name, Rect r) {
    GameObject* o = scene.CreateObject(name);
    o->rect.anchor = {0, 0};
    o->rect.pivot = {0, 0};
    o->rect.position = {r.x, r.y};
    o->rect.size = {r.w, r.h};
    return o;
}

Color At(const RgbImage& img, int x, int y) {
    const std::uint8_t* p = &img.rgb[(static_cast<std::size_t>(y) * img.width + x) * 3];
    return {p[0], p[1], p[2], 255};
}

// A 2 x 2 picture: solid red and green on top, half-clear white and fully clear below.
RgbaImage Checks() {
    RgbaImage image(2, 2);
    const std::uint8_t px[4][4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {255, 255, 255, 128}, {255, 255, 255, 0}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) image.rgba[static_cast<std::size_t>(i * 4 + k)] = px[i][k];
    return image;
}

// The canvas at a tenth of its size: 108 x 192 screen pixels.
TEST(HeadlessCapture, PicturesWithPixelsArePaintedByThemStretchedTintedAndBlended) {
    HeadlessBackend backend;
    GameHost::Options small;
    small.screenWidth = 108;
    small.screenHeight = 192;
    GameHost host(small, backend.services(), [](GameHost& h) {
        h.resources().AddPicture("checks", Checks());
        h.engine().RegisterScene(0, "probe", [](Scene& s) {
            Box(s, "Back", {0, 0, 1080, 1920})->AddComponent<Image>("", Color{0, 0, 200, 255});
            Box(s, "Plain", {0, 0, 400, 400})->AddComponent<Image>("checks");
            Box(s, "Dim", {500, 0, 400, 400})
                ->AddComponent<Image>("checks", Color{128, 128, 128, 255});
            auto* mesh = Box(s, "Mesh", {0, 1000, 400, 400})->AddComponent<MeshRenderer>();
            mesh->sharedMaterial->mainPicture = "checks";
            Box(s, "Named", {500, 1000, 400, 400})->AddComponent<Image>("no pixels");
        });
    });
    backend.Attach(host);
    host.log().SetEcho(false);
    ASSERT_TRUE(host.Start("probe"));
    host.Frame(1.0f / 60.0f);
    RgbImage shot;
    ASSERT_TRUE(backend.Capture(shot));

    // Each source pixel covers a 20 x 20 quarter of the 40 x 40 picture on screen.
    EXPECT_EQ(At(shot, 10, 10), (Color{255, 0, 0, 255}));
    EXPECT_EQ(At(shot, 30, 10), (Color{0, 255, 0, 255}));
    const Color half = At(shot, 10, 30);
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_NEAR(half.b, 227, 2);
    EXPECT_EQ(At(shot, 30, 30), (Color{0, 0, 200, 255}));  // clear: the backdrop shows
    EXPECT_NEAR(At(shot, 60, 10).r, 128, 1);               // tinted grey
    EXPECT_EQ(At(shot, 60, 10).g, 0);
    EXPECT_EQ(At(shot, 10, 110), (Color{255, 0, 0, 255}));  // a mesh renderer's picture
    // A name without pixels keeps its own stable colour.
    const std::uint32_t named = HeadlessBackend::PictureColour("no pixels");
    EXPECT_EQ(At(shot, 70, 120).r, named >> 16);

    // Replaced, the next capture shows the new pixels.
    RgbaImage blue(1, 1);
    blue.rgba = {0, 0, 255, 255};
    host.resources().AddPicture("checks", std::move(blue));
    host.Frame(1.0f / 60.0f);
    ASSERT_TRUE(backend.Capture(shot));
    EXPECT_EQ(At(shot, 30, 30), (Color{0, 0, 255, 255}));
}

}  // namespace
}  // namespace qv

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "SdlTestSupport.h"
#include "platform/GameHost.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/MeshRenderer.h"
#include "platform/RgbaImage.h"
#include "platform/Scene.h"

namespace qv {
namespace {

using namespace sdltest;

GameObject* Box(Scene& scene, const char* name, Rect r) {
    GameObject* o = scene.CreateObject(name);
    o->rect.anchor = {0, 0};
    o->rect.pivot = {0, 0};
    o->rect.position = {r.x, r.y};
    o->rect.size = {r.w, r.h};
    return o;
}

// 8 x 8, in four blocks: solid red and solid green on top, half-clear white and clear below.
RgbaImage Quarters() {
    RgbaImage image(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            std::uint8_t* p = image.At(x, y);
            const bool right = x >= 4, low = y >= 4;
            const std::uint8_t px[4][4] = {
                {255, 0, 0, 255}, {0, 255, 0, 255}, {255, 255, 255, 128}, {255, 255, 255, 0}};
            const int q = (low ? 2 : 0) + (right ? 1 : 0);
            for (int k = 0; k < 4; ++k) p[k] = px[q][k];
        }
    return image;
}

RgbaImage Solid(Color c) {
    RgbaImage image(8, 8);
    for (int i = 0; i < 64; ++i) {
        image.rgba[static_cast<std::size_t>(i * 4)] = c.r;
        image.rgba[static_cast<std::size_t>(i * 4 + 1)] = c.g;
        image.rgba[static_cast<std::size_t>(i * 4 + 2)] = c.b;
        image.rgba[static_cast<std::size_t>(i * 4 + 3)] = c.a;
    }
    return image;
}

// A picture the game drew itself is uploaded once, whatever the size it is drawn at, and
// again only when it is replaced; it is scaled into its rectangle, blended and tinted.
TEST(SdlRenderer, PicturesWithPixelsAreUploadedOnceAndDrawnScaledBlendedAndTinted) {
    auto backend = MakeBackend(540, 960);
    ASSERT_TRUE(backend);
    GameHost host({}, backend->services(), [](GameHost& h) {
        h.resources().AddPicture("quarters", Quarters());
        h.engine().RegisterScene(0, "probe", [](Scene& s) {
            Box(s, "Back", {0, 0, 1080, 1920})->AddComponent<Image>("", Color{0, 0, 200, 255});
            Box(s, "Plain", {100, 100, 400, 400})->AddComponent<Image>("quarters");
            Box(s, "Grey", {600, 100, 400, 400})
                ->AddComponent<Image>("quarters", Color{128, 128, 128, 255});
            auto* mesh = Box(s, "Mesh", {100, 1000, 800, 800})->AddComponent<MeshRenderer>();
            mesh->sharedMaterial->mainPicture = "quarters";
        });
    });
    host.log().SetEcho(false);
    ASSERT_TRUE(host.Start("probe"));
    backend->Attach(host);
    SdlRenderer& renderer = backend->renderer();
    RgbImage shot;
    auto frame = [&] {
        backend->PumpEvents();
        host.Frame(1.0f / 60.0f);
        EXPECT_TRUE(backend->Capture(shot));
        backend->Present();
    };
    auto at = [&](float x, float y) {
        const Rect p = renderer.letterbox().ToScreen({x, y, 0, 0});
        return PixelAt(shot, static_cast<int>(p.x), static_cast<int>(p.y));
    };
    const std::uint64_t before = renderer.stats().pictureTextures;
    frame();
    KeepShot(shot, "pixel-pictures");
    EXPECT_EQ(renderer.stats().pictureTextures, before + 1);  // three draws, one upload

    EXPECT_EQ(at(200, 200), (Color{255, 0, 0, 255}));
    EXPECT_EQ(at(400, 200), (Color{0, 255, 0, 255}));
    const Color half = at(200, 400);  // half white over the blue backdrop
    EXPECT_NEAR(half.r, 128, 3);
    EXPECT_NEAR(half.b, 228, 3);
    EXPECT_EQ(at(400, 400), (Color{0, 0, 200, 255}));
    EXPECT_NEAR(at(700, 200).r, 128, 3);  // tinted grey
    EXPECT_EQ(at(700, 200).g, 0);
    EXPECT_EQ(at(300, 1200), (Color{255, 0, 0, 255}));  // stretched over the mesh's rectangle
    EXPECT_EQ(at(700, 1600), (Color{0, 0, 200, 255}));

    // Idle frames and another window size make no texture.
    const std::uint64_t made = renderer.stats().pictureTextures;
    for (int i = 0; i < 30; ++i) frame();
    renderer.SetOutputSize(1080, 1920);
    frame();
    renderer.SetOutputSize(540, 960);
    frame();
    EXPECT_EQ(renderer.stats().pictureTextures, made);

    // Replaced, it is uploaded once more and shows its new pixels everywhere it is drawn.
    host.resources().AddPicture("quarters", Solid({250, 200, 0, 255}));
    frame();
    EXPECT_EQ(renderer.stats().pictureTextures, made + 1);
    EXPECT_EQ(at(400, 400), (Color{250, 200, 0, 255}));
    EXPECT_EQ(at(700, 1600), (Color{250, 200, 0, 255}));
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(renderer.stats().pictureTextures, made + 1);
}

}  // namespace
}  // namespace qv

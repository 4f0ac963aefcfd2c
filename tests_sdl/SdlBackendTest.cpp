#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GameRun.h"
#include "SdlTestSupport.h"
#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/GameHost.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/PrefStore.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/present/ArtBook.h"
#include "platform/present/Letterbox.h"
#include "platform/sdl/TextCache.h"
#include "scenes/GameArt.h"

namespace qv {
namespace {

using namespace sdltest;

// Records the pointer events it gets, with the canvas position of each.
class Finger : public Component {
    QV_COMPONENT(Finger)
  public:
    std::vector<std::string> events;
    std::vector<Vec2> positions;
    unsigned PointerEvents() const override {
        return kPointerDown | kPointerUp | kPointerEnter | kPointerExit | kPointerDrag |
               kPointerEndDrag | kPointerClick;
    }
    void OnPointerDown(const PointerEventData& d) override { Note("down", d); }
    void OnPointerUp(const PointerEventData& d) override { Note("up", d); }
    void OnPointerEnter(const PointerEventData& d) override { Note("enter", d); }
    void OnPointerExit(const PointerEventData& d) override { Note("exit", d); }
    void OnDrag(const PointerEventData& d) override { Note("drag", d); }
    void OnEndDrag(const PointerEventData& d) override { Note("enddrag", d); }
    void OnPointerClick(const PointerEventData& d) override { Note("click", d); }

  private:
    void Note(const char* what, const PointerEventData& d) {
        if (events.empty() || events.back() != what || std::string(what) != "drag") {
            events.push_back(what);
        }
        positions.push_back(d.position);
    }
};

GameObject* Box(Scene& scene, const std::string& name, Rect r) {
    GameObject* o = scene.CreateObject(name);
    o->rect.anchor = {0, 0};
    o->rect.pivot = {0, 0};
    o->rect.position = {r.x, r.y};
    o->rect.size = {r.w, r.h};
    return o;
}

// A host whose only scene is built by the test, painted by a backend of its own.
struct Rig {
    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<GameHost> host;
    std::function<void(Scene&)> build;

    explicit Rig(std::function<void(Scene&)> b, int w = 540, int h = 960,
                 SdlRenderer::FontPaths fonts = SdlRenderer::DefaultFontPaths(),
                 std::string store = {})
        : build(std::move(b)) {
        backend = MakeBackend(w, h, std::move(fonts));
        if (!backend) return;
        GameHost::Options o;
        o.storePath = std::move(store);
        host = std::make_unique<GameHost>(o, backend->services(), [this](GameHost& h) {
            h.resources().AddText("textFiles/itemGlyph", "4\n🐣\n🐥\n🐔\n");
            h.art() = GameArt::FromResources(h.resources(), &h.log());
            h.engine().RegisterScene(0, "probe", [this](Scene& s) { build(s); });
        });
        host->log().SetEcho(false);
        host->Start("probe");
        backend->Attach(*host);
    }
    // One frame; the picture of it when `shot` is given.
    void Frame(RgbImage* shot = nullptr) {
        backend->PumpEvents();
        host->Frame(1.0f / 60.0f);
        if (shot) {
            EXPECT_TRUE(backend->Capture(*shot));
            KeepShot(*shot, ::testing::UnitTest::GetInstance()->current_test_info()->name());
        }
        backend->Present();
    }
    Rect Screen(Rect canvas) const { return backend->renderer().letterbox().ToScreen(canvas); }
};

TEST(Letterbox, KeepsThePortraitCanvasWholeAndCentredInAnyWindow) {
    struct Case {
        int w, h;
        float scale;
    } cases[] = {{540, 960, 0.5f},
                 {1080, 1920, 1.0f},
                 {1920, 1080, 0.5625f},
                 {600, 1400, 600 / 1080.0f},
                 {300, 300, 300 / 1920.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const Letterbox b = Letterbox::Fit(c.w, c.h);
        EXPECT_FLOAT_EQ(b.scale, c.scale);
        const Rect canvas = b.Canvas();
        EXPECT_GE(canvas.x, 0.0f);
        EXPECT_GE(canvas.y, 0.0f);
        EXPECT_LE(canvas.x + canvas.w, c.w + 0.01f);
        EXPECT_LE(canvas.y + canvas.h, c.h + 0.01f);
        EXPECT_NEAR(canvas.x * 2 + canvas.w, c.w, 1.5f);  // centred, to the pixel
        EXPECT_NEAR(canvas.y * 2 + canvas.h, c.h, 1.5f);
        const Vec2 p =
            b.ToCanvas({b.ToScreen({300, 1500, 0, 0}).x, b.ToScreen({300, 1500, 0, 0}).y});
        EXPECT_NEAR(p.x, 300.0f, 0.01f);
        EXPECT_NEAR(p.y, 1500.0f, 0.01f);
    }
}

TEST(SdlRenderer, PaintsFillsTextsAndItemTilesInTheLetterboxedCanvas) {
    Rig rig(
        [](Scene& s) {
            Box(s, "Back", {0, 0, 1080, 1920})->AddComponent<Image>("", Color{30, 40, 60, 255});
            Box(s, "Red", {100, 100, 200, 200})->AddComponent<Image>("", Color{220, 30, 30, 255});
            Box(s, "Label", {100, 400, 880, 120})->AddComponent<Text>("Quorvane 123", 80.0f);
            Box(s, "Chick", {100, 700, 200, 200})->AddComponent<Image>("1");
            Box(s, "Hen", {400, 700, 200, 200})->AddComponent<Image>("3");
        },
        960, 540);  // landscape: the portrait canvas sits between bars
    ASSERT_TRUE(rig.host);
    RgbImage shot;
    rig.Frame(&shot);
    ASSERT_EQ(shot.width, 960);
    ASSERT_EQ(shot.height, 540);

    // Bars left and right of the canvas, the backdrop inside it.
    const Rect canvas = rig.backend->renderer().letterbox().Canvas();
    EXPECT_GT(canvas.x, 300.0f);
    const Color bar = PixelAt(shot, 5, 270);
    const Color back = PixelAt(shot, static_cast<int>(canvas.x + 5), 270);
    EXPECT_LT(bar.r + bar.g + bar.b, 70);
    EXPECT_EQ(back, (Color{30, 40, 60, 255}));

    const Rect red = rig.Screen({100, 100, 200, 200});
    const Color mid =
        PixelAt(shot, static_cast<int>(red.x + red.w / 2), static_cast<int>(red.y + red.h / 2));
    EXPECT_EQ(mid, (Color{220, 30, 30, 255}));

    // The label put light pixels on the backdrop.
    const int lit = CountPixels(shot, rig.Screen({100, 400, 880, 120}),
                                [](Color c) { return c.r > 200 && c.g > 200; });
    EXPECT_GT(lit, 50);

    // The item tiles show colour glyphs: many saturated pixels, not a flat fill.
    const int chick = CountPixels(shot, rig.Screen({100, 700, 200, 200}), Saturated);
    EXPECT_GT(chick, 500);
    EXPECT_TRUE(rig.backend->renderer().hasEmojiFont());
}

TEST(SdlRenderer, AnUnchangedFrameMakesNoNewTexturesAndAChangedLabelOne) {
    Text* label = nullptr;
    Rig rig([&](Scene& s) {
        Box(s, "Tile", {100, 700, 200, 200})->AddComponent<Image>("2");
        Box(s, "Grad", {0, 0, 1080, 600});  // gradient drawn by the probe below
        label = Box(s, "Money", {100, 400, 880, 120})->AddComponent<Text>("100", 64.0f);
        Box(s, "Still", {100, 520, 880, 120})->AddComponent<Text>("Shop", 64.0f);
    });
    ASSERT_TRUE(rig.host);
    rig.Frame();
    rig.Frame();
    const auto settled = rig.backend->renderer().stats();
    EXPECT_EQ(settled.textTextures, 2u);
    for (int i = 0; i < 30; ++i) rig.Frame();
    auto idle = rig.backend->renderer().stats();
    EXPECT_EQ(idle.textTextures, settled.textTextures);
    EXPECT_EQ(idle.pictureTextures, settled.pictureTextures);

    label->text = "101";
    rig.Frame();
    EXPECT_EQ(rig.backend->renderer().stats().textTextures, settled.textTextures + 1);
}

TEST(SdlRenderer, TilesShowTierGiftBoxAndVideoGiftApart) {
    const ArtBook book = GameArt::Palettes();
    EXPECT_EQ(book.Resolve("55").style, PictureArt::Style::GiftBox);
    EXPECT_EQ(book.Resolve("56").style, PictureArt::Style::VideoGift);
    EXPECT_EQ(book.Resolve("7").style, PictureArt::Style::Item);
    EXPECT_EQ(book.Resolve("7").tier, 0);
    EXPECT_EQ(book.Resolve("11").tier, 1);
    EXPECT_EQ(book.Resolve("era 3").style, PictureArt::Style::Era);
    EXPECT_EQ(book.Resolve("Background_2").number, 2);
    EXPECT_EQ(book.Resolve("shop").style, PictureArt::Style::None);
    EXPECT_EQ(book.Resolve("7x").style, PictureArt::Style::None);
    EXPECT_EQ(book.Resolve("ui-round-24").style, PictureArt::Style::Shape);
    EXPECT_EQ(book.Resolve("ui-round-24").corner, 24.0f);
    EXPECT_TRUE(book.Resolve("ui-pill").pill);
    EXPECT_EQ(book.Resolve("ui-round-").style, PictureArt::Style::None);
    EXPECT_EQ(book.Resolve("ui-round-0").style, PictureArt::Style::None);

    Rig rig([](Scene& s) {
        Box(s, "Gift", {100, 100, 300, 300})->AddComponent<Image>("55");
        Box(s, "Video", {500, 100, 300, 300})->AddComponent<Image>("56");
        Box(s, "Low", {100, 600, 300, 300})->AddComponent<Image>("2");
        Box(s, "High", {500, 600, 300, 300})->AddComponent<Image>("12");
    });
    ASSERT_TRUE(rig.host);
    RgbImage shot;
    rig.Frame(&shot);
    auto mean = [&](Rect canvas) {
        const Rect r = rig.Screen(canvas);
        long sum[3] = {0, 0, 0};
        int n = 0;
        CountPixels(shot, r, [&](Color c) {
            sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, ++n;
            return true;
        });
        return Color{static_cast<std::uint8_t>(sum[0] / n), static_cast<std::uint8_t>(sum[1] / n),
                     static_cast<std::uint8_t>(sum[2] / n), 255};
    };
    auto distance = [](Color a, Color b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    EXPECT_GT(distance(mean({100, 100, 300, 300}), mean({500, 100, 300, 300})), 120);
    // The bands (bottom fifth of a tile) carry the tier colour.
    EXPECT_GT(distance(mean({130, 840, 240, 30}), mean({530, 840, 240, 30})), 60);
}

// Kinds that are bought but never merged (the config's range from line 13 to line 15) are no
// step of the chain: their tiles carry no number in the band.
TEST(SdlRenderer, KindsOutsideTheChainHaveNoNumberInTheirBand) {
    Resources resources;
    resources.AddText("textFiles/config",
                      "a\nb\nc\nd\ne\nf\ntotalItem\n55\nvideoGiftNumber\n56\nk\nl\n"
                      "upgradeItemStartID\n51\nupgradeItemFinishID\n54\n");
    const ArtBook book = GameArt::FromResources(resources, nullptr);
    for (const char* kind : {"1", "50"}) EXPECT_TRUE(book.Resolve(kind).numbered) << kind;
    for (const char* kind : {"51", "54"}) {
        EXPECT_EQ(book.Resolve(kind).style, PictureArt::Style::Item) << kind;
        EXPECT_FALSE(book.Resolve(kind).numbered) << kind;
    }
    EXPECT_TRUE(ArtBook().Resolve("52").numbered);  // no config: every item is numbered
}

// Shapes take the image's colour, with the corners left showing what is behind; the same
// shape in two colours is two pictures.
TEST(SdlRenderer, ShapesArePaintedInTheirImagesColourWithRoundCorners) {
    Rig rig([](Scene& s) {
        Box(s, "Back", {0, 0, 1080, 1920})->AddComponent<Image>("", Color{0, 0, 0, 255});
        Box(s, "Red", {100, 100, 400, 200})
            ->AddComponent<Image>("ui-round-60", Color{220, 40, 40, 255});
        Box(s, "Blue", {100, 400, 400, 200})
            ->AddComponent<Image>("ui-round-60", Color{40, 40, 220, 255});
        Box(s, "Pill", {100, 700, 400, 100})
            ->AddComponent<Image>("ui-pill", Color{40, 220, 40, 128});
    });
    ASSERT_TRUE(rig.host);
    RgbImage shot;
    rig.Frame(&shot);
    auto at = [&](float x, float y) {
        const Rect p = rig.Screen({x, y, 0, 0});
        return PixelAt(shot, static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_EQ(at(300, 200), (Color{220, 40, 40, 255}));
    EXPECT_EQ(at(300, 500), (Color{40, 40, 220, 255}));
    EXPECT_EQ(at(104, 104), (Color{0, 0, 0, 255}));  // outside the round corner
    EXPECT_EQ(at(160, 104), (Color{220, 40, 40, 255}));
    const Color half = at(300, 750);  // half its green over black
    EXPECT_NEAR(half.g, 110, 4);
    EXPECT_EQ(at(106, 706), (Color{0, 0, 0, 255}));  // the pill's round end
}

// A tinted picture looks the same whether its tint is made into its picture (the first few
// tints) or applied as it is drawn (a picture whose tint keeps changing).
TEST(SdlRenderer, TintedPicturesDarkenTheirTileAndAFadeStopsMakingPictures) {
    Image* fading = nullptr;
    Rig rig([&](Scene& s) {
        Box(s, "Back", {0, 0, 1080, 1920})->AddComponent<Image>("", Color{0, 0, 0, 255});
        Box(s, "Plain", {100, 100, 300, 300})->AddComponent<Image>("2");
        Box(s, "Grey", {500, 100, 300, 300})->AddComponent<Image>("2", Color{128, 128, 128, 255});
        fading = Box(s, "Fade", {100, 600, 300, 300})->AddComponent<Image>("3");
    });
    ASSERT_TRUE(rig.host);
    RgbImage shot;
    rig.Frame(&shot);
    auto at = [&](float x, float y) {
        const Rect p = rig.Screen({x, y, 0, 0});
        return PixelAt(shot, static_cast<int>(p.x), static_cast<int>(p.y));
    };
    for (Vec2 p : {Vec2{130, 130}, Vec2{250, 370}, Vec2{250, 250}}) {
        const Color plain = at(p.x, p.y), grey = at(p.x + 400, p.y);
        EXPECT_NEAR(grey.r, plain.r / 2, 3) << p.x << "," << p.y;
        EXPECT_NEAR(grey.g, plain.g / 2, 3) << p.x << "," << p.y;
    }

    std::uint64_t made = rig.backend->renderer().stats().pictureTextures;
    std::uint64_t lastMade = made;
    for (int i = 1; i <= 20; ++i) {
        fading->color = {255, 255, 255, static_cast<std::uint8_t>(255 - i * 10)};
        lastMade = rig.backend->renderer().stats().pictureTextures;
        rig.Frame(&shot);
    }
    EXPECT_LE(rig.backend->renderer().stats().pictureTextures, made + 8);
    EXPECT_EQ(rig.backend->renderer().stats().pictureTextures, lastMade);  // no longer growing
    // Drawn at 55/255 over black, the fading tile's face (the same tier's as the plain one's)
    // is dim but there.
    const Color plain = at(160, 160), face = at(160, 660);
    EXPECT_NEAR(face.r, plain.r * 55 / 255, 4);
    EXPECT_NEAR(face.g, plain.g * 55 / 255, 4);
}

TEST(SdlRenderer, MissingFontsStillDrawNumberedTilesAndBlockLetters) {
    const SdlRenderer::FontPaths none{"/nonexistent/Sans.ttf", "/nonexistent/Emoji.ttf"};
    Rig rig(
        [](Scene& s) {
            Box(s, "Back", {0, 0, 1080, 1920})->AddComponent<Image>("", Color{0, 0, 0, 255});
            Box(s, "Label", {100, 400, 880, 120})->AddComponent<Text>("Money 42", 80.0f);
            Box(s, "Tile", {100, 700, 300, 300})->AddComponent<Image>("7");
        },
        540, 960, none);
    ASSERT_TRUE(rig.host);
    RgbImage shot;
    rig.Frame(&shot);
    EXPECT_TRUE(rig.host->log().Contains("Text font not found"));
    EXPECT_TRUE(rig.host->log().Contains("Emoji font not found"));
    EXPECT_FALSE(rig.backend->renderer().hasTextFont());
    const int letters =
        CountPixels(shot, rig.Screen({100, 400, 880, 120}), [](Color c) { return c.r > 200; });
    EXPECT_GT(letters, 100);
    // A tier-coloured tile with a dark number on its light face.
    const Rect tile = rig.Screen({100, 700, 300, 300});
    EXPECT_GT(CountPixels(shot, tile, Saturated), 1000);
    const Rect face = rig.Screen({160, 760, 180, 150});
    EXPECT_GT(CountPixels(shot, face, [](Color c) { return c.r + c.g + c.b < 400; }), 200);
}

TEST(SdlBackend, MouseActsAsOneFingerWithNoHover) {
    Finger* finger = nullptr;
    Rig rig(
        [&](Scene& s) {
            GameObject* o = Box(s, "Pad", {0, 0, 1080, 960});
            o->AddComponent<Image>("", Color{80, 80, 80, 255});
            finger = o->AddComponent<Finger>();
        },
        960, 540);  // landscape: canvas x from 328 to 632, scale 0.28125
    ASSERT_TRUE(rig.host);
    const Letterbox& box = rig.backend->renderer().letterbox();
    auto at = [&](float cx, float cy) {
        const Rect r = box.ToScreen({cx, cy, 0, 0});
        return std::pair<int, int>{static_cast<int>(std::lround(r.x)),
                                   static_cast<int>(std::lround(r.y))};
    };
    rig.Frame();  // the scene is loaded in the first frame
    // Moving without the button is not hover: nothing is told.
    auto [hx, hy] = at(500, 500);
    PushMouse(SDL_MOUSEMOTION, hx, hy);
    rig.Frame();
    EXPECT_TRUE(finger->events.empty());
    // A press on the bar beside the canvas touches nothing.
    PushMouse(SDL_MOUSEBUTTONDOWN, 5, 100);
    PushMouse(SDL_MOUSEMOTION, 10, 100);
    PushMouse(SDL_MOUSEBUTTONUP, 10, 100);
    rig.Frame();
    EXPECT_TRUE(finger->events.empty());

    auto [px, py] = at(200, 300);
    PushMouse(SDL_MOUSEBUTTONDOWN, px, py);
    rig.Frame();
    ASSERT_EQ(finger->events, (std::vector<std::string>{"enter", "down"}));
    EXPECT_NEAR(finger->positions.back().x, 200.0f, 4.0f);
    EXPECT_NEAR(finger->positions.back().y, 300.0f, 4.0f);
    for (int i = 1; i <= 4; ++i) {
        auto [mx, my] = at(200.0f + 100.0f * i, 300.0f);
        PushMouse(SDL_MOUSEMOTION, mx, my);
        rig.Frame();
    }
    auto [rx, ry] = at(600, 300);
    PushMouse(SDL_MOUSEBUTTONUP, rx, ry);
    rig.Frame();
    EXPECT_EQ(finger->events, (std::vector<std::string>{"enter", "down", "drag", "up", "click",
                                                        "enddrag", "exit"}));
    EXPECT_NEAR(finger->positions.back().x, 600.0f, 4.0f);
    EXPECT_FALSE(rig.host->engine().primaryHeld());
}

TEST(SdlBackend, TouchUsesTheFirstFingerOnly) {
    Finger* finger = nullptr;
    Rig rig([&](Scene& s) {
        GameObject* o = Box(s, "Pad", {0, 0, 1080, 1920});
        o->AddComponent<Image>("", Color{80, 80, 80, 255});
        finger = o->AddComponent<Finger>();
    });
    ASSERT_TRUE(rig.host);
    auto touch = [&](Uint32 type, SDL_FingerID id, float cx, float cy) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = cx / 1080.0f;  // the canvas fills this portrait window
        e.tfinger.y = cy / 1920.0f;
        rig.backend->HandleEvent(e);
    };
    rig.Frame();  // the scene is loaded in the first frame
    touch(SDL_FINGERDOWN, 1, 300, 400);
    touch(SDL_FINGERDOWN, 2, 900, 1800);  // a second finger is ignored throughout
    rig.Frame();
    touch(SDL_FINGERMOTION, 2, 900, 1700);
    touch(SDL_FINGERMOTION, 1, 500, 400);
    rig.Frame();
    EXPECT_NEAR(rig.host->engine().pointerPosition().x, 500.0f, 1.0f);
    touch(SDL_FINGERUP, 2, 900, 1700);
    rig.Frame();
    EXPECT_TRUE(rig.host->engine().primaryHeld());
    touch(SDL_FINGERUP, 1, 520, 410);
    rig.Frame();
    EXPECT_FALSE(rig.host->engine().primaryHeld());
    EXPECT_EQ(finger->events, (std::vector<std::string>{"enter", "down", "drag", "up", "click",
                                                        "enddrag", "exit"}));
    EXPECT_NEAR(finger->positions.front().x, 300.0f, 1.0f);
    EXPECT_NEAR(finger->positions.front().y, 400.0f, 1.0f);
}

SDL_Event WindowEvent(SDL_Window* window, Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = SDL_GetWindowID(window);
    return e;
}

SDL_Event AppEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// How the system takes a touch away: the events it sends (none when the device just goes),
// and what shows the window again afterwards.
struct Interruption {
    const char* name;
    bool touch;  // a finger, else the mouse
    std::vector<Uint8> window;
    std::optional<Uint32> app;
    bool deviceGone = false;
    std::optional<Uint8> back;
};

const std::vector<Interruption>& Interruptions() {
    static const std::vector<Interruption> cases = {
        {"mouse, focus lost", false, {SDL_WINDOWEVENT_FOCUS_LOST}, {}, false, {}},
        {"mouse, minimised",
         false,
         {SDL_WINDOWEVENT_MINIMIZED},
         {},
         false,
         SDL_WINDOWEVENT_RESTORED},
        {"mouse, hidden", false, {SDL_WINDOWEVENT_HIDDEN}, {}, false, SDL_WINDOWEVENT_SHOWN},
        {"touch, focus lost", true, {SDL_WINDOWEVENT_FOCUS_LOST}, {}, false, {}},
        {"touch, sent to the background", true, {}, SDL_APP_WILLENTERBACKGROUND, false, {}},
        {"touch, device removed", true, {}, {}, true, {}},
    };
    return cases;
}

// Presses (mouse or finger) at canvas points and interrupts the touch, through the backend's
// own event handling.
struct Presser {
    SdlBackend& backend;
    const Interruption& how;
    bool deviceThere = true;

    void At(Uint32 mouseType, Uint32 fingerType, Vec2 canvas) {
        const Rect r = backend.renderer().letterbox().ToScreen({canvas.x, canvas.y, 0, 0});
        if (!how.touch) {
            PushMouse(mouseType, static_cast<int>(std::lround(r.x)),
                      static_cast<int>(std::lround(r.y)));
            return;
        }
        const Letterbox& box = backend.renderer().letterbox();
        SDL_Event e{};
        e.type = fingerType;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = 1;
        e.tfinger.x = r.x / box.outputWidth;
        e.tfinger.y = r.y / box.outputHeight;
        SDL_PushEvent(&e);
    }
    void Down(Vec2 p) {
        deviceThere = true;
        backend.touchDeviceListed = [this](std::int64_t device) {
            return device == 7 && deviceThere;
        };
        At(SDL_MOUSEBUTTONDOWN, SDL_FINGERDOWN, p);
    }
    void Move(Vec2 p) { At(SDL_MOUSEMOTION, SDL_FINGERMOTION, p); }
    void Interrupt() {
        for (Uint8 w : how.window) {
            SDL_Event e = WindowEvent(backend.window(), w);
            SDL_PushEvent(&e);
        }
        if (how.app) {
            SDL_Event e = AppEvent(*how.app);
            SDL_PushEvent(&e);
        }
        deviceThere = !how.deviceGone;
    }
    void ShowAgain() {
        if (!how.back) return;
        SDL_Event e = WindowEvent(backend.window(), *how.back);
        SDL_PushEvent(&e);
    }
};

// An interrupted touch ends without up, click, end of drag or exit: nothing under the finger
// may take it for a release there.
TEST(SdlBackend, InterruptedTouchesAreCancelledNotReleased) {
    for (const Interruption& how : Interruptions()) {
        SCOPED_TRACE(how.name);
        Finger* finger = nullptr;
        Rig rig([&](Scene& s) {
            GameObject* o = Box(s, "Pad", {0, 0, 1080, 1920});
            o->AddComponent<Image>("", Color{80, 80, 80, 255});
            finger = o->AddComponent<Finger>();
        });
        ASSERT_TRUE(rig.host);
        rig.Frame();
        Presser press{*rig.backend, how};
        press.Down({300, 400});
        rig.Frame();
        for (int i = 1; i <= 3; ++i) {
            press.Move({300.0f + 100.0f * i, 400});
            rig.Frame();
        }
        ASSERT_TRUE(rig.host->engine().primaryHeld());
        press.Interrupt();
        rig.Frame();
        press.ShowAgain();
        rig.Frame();
        EXPECT_FALSE(rig.host->engine().primaryHeld());
        EXPECT_EQ(finger->events, (std::vector<std::string>{"enter", "down", "drag"}));
        EXPECT_EQ(rig.host->engine().touchesEnded(), 1u);

        // The next touch starts afresh.
        press.Down({500, 900});
        rig.Frame();
        EXPECT_TRUE(rig.host->engine().primaryHeld());
    }
}

// The play-test case: an item carried over the Bin when the window loses the touch goes back
// to the board instead of into the Bin.
TEST(SdlBackend, AnItemCarriedOverTheBinWhenTheTouchIsInterruptedReturnsToTheBoard) {
    for (const Interruption& how : Interruptions()) {
        SCOPED_TRACE(how.name);
        GameRun run;
        ASSERT_TRUE(run.host);
        run.Frames(5);
        run.Tap(run.RectOf("SkipTutorial").Centre());
        run.Frames(2);
        ASSERT_EQ(run.KindIn(0), 1);
        ASSERT_EQ(run.prefs().GetInt("1"), 1);
        const Rect board = run.RectOf("#Inventory");
        const Vec2 bin = run.RectOf("BottomBar/Trash").Centre();

        Presser press{*run.backend, how};
        const Vec2 from = run.SlotRect(0).Centre();
        press.Down(from);
        run.Frames(3);
        for (int i = 1; i <= 6; ++i) {
            const float t = i / 6.0f;
            press.Move({from.x + (bin.x - from.x) * t, from.y + (bin.y - from.y) * t});
            run.Frames(3);
        }
        ASSERT_TRUE(run.Lifted());
        EXPECT_EQ(run.KindIn(0), 0);  // carried, so not in its slot

        press.Interrupt();
        run.Frames(3);
        press.ShowAgain();
        run.Frames(3);
        EXPECT_FALSE(run.engine().primaryHeld());
        EXPECT_FALSE(run.Lifted());
        const auto onBoard = run.ItemsIn(board);
        ASSERT_EQ(onBoard.size(), 1u);
        EXPECT_EQ(onBoard.front().picture, "1");
        EXPECT_EQ(run.prefs().GetInt("1"), 1);

        // Let go over the Bin, the same drag does discard it: the drag above reached the Bin.
        const Vec2 back = onBoard.front().rect.Centre();
        press.Down(back);
        run.Frames(3);
        for (int i = 1; i <= 6; ++i) {
            const float t = i / 6.0f;
            press.Move({back.x + (bin.x - back.x) * t, back.y + (bin.y - back.y) * t});
            run.Frames(3);
        }
        press.At(SDL_MOUSEBUTTONUP, SDL_FINGERUP, bin);
        run.Frames(5);
        EXPECT_EQ(run.ItemsIn(board).size(), 0u);
        EXPECT_EQ(run.prefs().GetInt("1"), 0);
    }
}

TEST(SdlBackend, AQuickClickWithinOneFrameOpensAGiftBox) {
    GameRun run;
    ASSERT_TRUE(run.host);
    run.Frames(5);
    run.Tap(run.RectOf("SkipTutorial").Centre());
    run.Frames(2);
    run.Wait(15.5f);  // the first gift box drops into slot 1
    ASSERT_EQ(run.KindIn(1), 55);

    // Press and release reach the backend before one frame, as a quick mouse click can.
    const Vec2 box = run.SlotRect(1).Centre();
    run.Mouse(SDL_MOUSEBUTTONDOWN, box);
    run.Mouse(SDL_MOUSEBUTTONUP, box);
    run.Frames(3);
    EXPECT_EQ(run.KindIn(1), 1);  // opened into the kind progress gives
    EXPECT_EQ(run.prefs().GetInt("1"), 2);
    EXPECT_FALSE(run.engine().primaryHeld());
    EXPECT_FALSE(run.Lifted());

    // A quick click on an item puts it straight back.
    run.Mouse(SDL_MOUSEBUTTONDOWN, run.SlotRect(0).Centre());
    run.Mouse(SDL_MOUSEBUTTONUP, run.SlotRect(0).Centre());
    run.Frames(3);
    EXPECT_EQ(run.KindIn(0), 1);
    EXPECT_FALSE(run.Lifted());
}

TEST(SdlBackend, HiddenWindowPausesDrawingAndSavesTheStore) {
    TempDir dir("pause");
    const std::string store = (dir.path / "profile.prefs").string();
    Rig rig(
        [](Scene& s) {
            Box(s, "Back", {0, 0, 1080, 1920})->AddComponent<Image>("", Color{9, 9, 9, 255});
        },
        540, 960, SdlRenderer::DefaultFontPaths(), store);
    ASSERT_TRUE(rig.host);
    rig.Frame();
    rig.host->prefs().SetInt("Probe", 7);

    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    rig.backend->HandleEvent(e);
    EXPECT_TRUE(rig.backend->drawingPaused());
    EXPECT_TRUE(std::filesystem::exists(store));  // saved at once, not a second later
    RgbImage shot;
    rig.backend->PumpEvents();
    rig.host->Frame(1.0f / 60.0f);
    EXPECT_FALSE(rig.backend->Capture(shot));  // nothing was painted
    rig.backend->Present();

    e.window.event = SDL_WINDOWEVENT_RESTORED;
    rig.backend->HandleEvent(e);
    EXPECT_FALSE(rig.backend->drawingPaused());
    rig.Frame(&shot);
    EXPECT_EQ(PixelAt(shot, 270, 480), (Color{9, 9, 9, 255}));
}

TEST(SdlBackend, ResizedWindowIsReportedToTheDevice) {
    Rig rig([](Scene& s) {
        Box(s, "Back", {0, 0, 1080, 1920})->AddComponent<Image>("", Color{9, 9, 9, 255});
    });
    ASSERT_TRUE(rig.host);
    rig.Frame();
    EXPECT_EQ(rig.host->device().screenWidth, 540);
    EXPECT_EQ(rig.host->device().screenHeight, 960);
    SDL_SetWindowSize(rig.backend->window(), 1200, 700);
    RgbImage shot;
    rig.Frame(&shot);
    EXPECT_EQ(rig.host->device().screenWidth, 1200);
    EXPECT_EQ(rig.host->device().screenHeight, 700);
    EXPECT_EQ(shot.width, 1200);
    // Landscape: the canvas is letterboxed, bars on both sides.
    EXPECT_LT(PixelAt(shot, 10, 350).r, 30);
    EXPECT_EQ(PixelAt(shot, 600, 350), (Color{9, 9, 9, 255}));
}

// The share confirmation is a toast above the bottom bar (canvas y 1730 on): large text on a
// dark rounded backing, wrapped, scaled with the letterbox.
TEST(SdlRenderer, MessageToastSitsAboveTheBottomBarInLargeWrappedText) {
    const std::string message =
        "Saved to /home/player/Pictures/Quorvane/Quorvane-20250114-093012.png";
    struct Size {
        int w, h;
    };
    std::vector<float> toastHeights;
    for (Size size : {Size{540, 960}, Size{1080, 1920}, Size{900, 900}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        const Color back{70, 120, 90, 255}, bar{200, 170, 60, 255};
        Rig rig(
            [&](Scene& s) {
                Box(s, "Back", {0, 0, 1080, 1730})->AddComponent<Image>("", back);
                Box(s, "Bar", {0, 1730, 1080, 190})->AddComponent<Image>("", bar);
            },
            size.w, size.h);
        ASSERT_TRUE(rig.host);
        rig.Frame();
        rig.backend->RequestPaint();  // the same frame again, painted for the toast to go over
        rig.backend->PumpEvents();
        rig.host->Frame(1.0f / 60.0f);
        rig.backend->renderer().PaintMessage(message);
        RgbImage shot;
        ASSERT_TRUE(rig.backend->Capture(shot));
        KeepShot(shot, "MessageToast-" + std::to_string(size.w) + "x" + std::to_string(size.h));
        rig.backend->Present();
        const Letterbox& box = rig.backend->renderer().letterbox();

        // The bar is untouched (a row of tolerance for smoothing at the toast's edge).
        const Rect barScreen = rig.Screen({0, 1731, 1080, 189});
        EXPECT_EQ(CountPixels(shot, barScreen, [&](Color c) { return c != bar; }), 0);

        // The backing: dark pixels above the bar, over most of the canvas width.
        auto dark = [](Color c) { return c.r < 40 && c.g < 40 && c.b < 50; };
        auto lit = [](Color c) { return c.r > 200 && c.g > 200 && c.b > 200; };
        const Rect above = rig.Screen({0, 1200, 1080, 530});
        int top = shot.height, bottom = -1, left = shot.width, right = -1;
        for (int y = static_cast<int>(above.y); y < static_cast<int>(above.y + above.h); ++y)
            for (int x = static_cast<int>(above.x); x < static_cast<int>(above.x + above.w); ++x)
                if (dark(PixelAt(shot, x, y))) {
                    top = std::min(top, y), bottom = std::max(bottom, y);
                    left = std::min(left, x), right = std::max(right, x);
                }
        ASSERT_GE(bottom, 0) << "no toast backing";
        const float toastH = (bottom - top + 1) / box.scale;
        toastHeights.push_back(toastH);
        EXPECT_GT((right - left + 1) / box.scale, 600.0f);
        EXPECT_LT((bottom - box.offsetY) / box.scale, 1730.0f);
        // Rounded: the backing's corner shows the backdrop.
        EXPECT_FALSE(dark(PixelAt(shot, left, top)));
        EXPECT_TRUE(dark(PixelAt(shot, left + static_cast<int>(40 * box.scale), top + 2)));

        // The text: two or more lines, each at least 30 canvas px from top to bottom, all of it
        // inside the backing.
        std::vector<int> bands;
        int run = 0;
        for (int y = top; y <= bottom + 1; ++y) {
            const bool any =
                y <= bottom && CountPixels(shot,
                                           {static_cast<float>(left), static_cast<float>(y),
                                            static_cast<float>(right - left + 1), 1.0f},
                                           lit) > 0;
            if (any) {
                ++run;
            } else if (run > 0) {
                bands.push_back(run);
                run = 0;
            }
        }
        ASSERT_GE(bands.size(), 2u);
        for (int b : bands) EXPECT_GE(b / box.scale, 30.0f);
        const Rect outside = rig.Screen({0, 1100, 1080, 100});
        EXPECT_EQ(CountPixels(shot, outside, lit), 0);
    }
    // The same toast, in canvas units, whatever the window.
    for (float h : toastHeights) EXPECT_NEAR(h, toastHeights.front(), 8.0f);
}

TEST(WrapText, BreaksAtSpacesThenAfterSlashesAndCutsOnlyWhatCannotBreak) {
    auto chars = [](std::string_view s) { return static_cast<float>(s.size()); };
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        {"Saved to the folder", 10, {"Saved to", "the folder"}},
        {"Saved to /home/me/Pictures/x.png", 14, {"Saved to", "/home/me/", "Pictures/x.png"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"one\ntwo three", 5, {"one", "two", "three"}},
        {"fits", 40, {"fits"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WrapText(c.text, c.width, chars), c.lines);
    }
    // A character is never split, even when it alone is too wide.
    EXPECT_EQ(WrapText("\xC3\xA9\xC3\xA9", 1, chars),
              (std::vector<std::string>{"\xC3\xA9", "\xC3\xA9"}));
}

// Sets environment variables for one scope, putting back what was there.
struct ScopedEnv {
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    void Set(const std::string& name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name.c_str());
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    ~ScopedEnv() {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }
};

// The share folder is the player's pictures folder (as the environment or user-dirs.dirs
// names it) plus Quorvane, made when missing; the hidden data folder only when that fails.
TEST(DesktopShareSheet, SavesIntoThePicturesFolderMakingItWhenMissing) {
    struct Case {
        const char* name;
        std::string userDirs;       // contents of user-dirs.dirs, none when empty
        std::string picturesEnv;    // XDG_PICTURES_DIR, relative to the home; unset when empty
        std::string blockWithFile;  // a file where this folder (under the home) would go
        std::string expected;       // the folder the copy lands in, under the home
        bool fallback;
    } cases[] = {
        {"no Pictures yet", "", "", "", "Pictures/Quorvane", false},
        {"user-dirs names one",
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "", "", "Bilder/Quorvane", false},
        {"user-dirs says none", "XDG_PICTURES_DIR=\"$HOME/\"\n", "", "", "Pictures/Quorvane",
         false},
        {"the environment names one", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "Fotos", "",
         "Fotos/Quorvane", false},
        {"it cannot be made", "", "", "Pictures", "data/quorvane/shared", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home("share-home");
        ScopedEnv env;
        env.Set("HOME", home.path.string());
        env.Set("XDG_CONFIG_HOME", std::nullopt);
        env.Set("XDG_DATA_HOME", (home.path / "data").string());
        env.Set("XDG_PICTURES_DIR", c.picturesEnv.empty()
                                        ? std::nullopt
                                        : std::optional((home.path / c.picturesEnv).string()));
        if (!c.userDirs.empty()) {
            std::filesystem::create_directories(home.path / ".config");
            std::ofstream(home.path / ".config" / "user-dirs.dirs") << c.userDirs;
        }
        if (!c.blockWithFile.empty()) std::ofstream(home.path / c.blockWithFile) << "x";
        const std::string source = (home.path / "shot.png").string();
        { std::ofstream(source, std::ios::binary) << "PNGDATA"; }

        DesktopShareSheet sheet;
        std::string told;
        sheet.tell = [&](const std::string& m) { told = m; };
        ASSERT_TRUE(sheet.Share(source, "Quorvane", ""));
        const std::filesystem::path saved(sheet.lastSaved);
        EXPECT_EQ(saved.parent_path(), home.path / c.expected);
        EXPECT_TRUE(std::filesystem::is_regular_file(saved));
        EXPECT_NE(told.find(sheet.lastSaved), std::string::npos) << told;
        EXPECT_EQ(told.find("Could not make") != std::string::npos, c.fallback) << told;
    }
}

TEST(DesktopShareSheet, SavesACopyAndTellsWhere) {
    TempDir dir("share");
    DesktopShareSheet sheet;
    sheet.folder = (dir.path / "out").string();
    std::string told;
    sheet.tell = [&](const std::string& m) { told = m; };
    const std::string source = (dir.path / "shared img.png").string();
    EXPECT_FALSE(sheet.Share(source, "Quorvane", "Play it"));  // not written yet
    { std::ofstream(source, std::ios::binary) << "PNGDATA"; }
    ASSERT_TRUE(sheet.Share(source, "Quorvane", "Play it"));
    ASSERT_TRUE(std::filesystem::exists(sheet.lastSaved));
    EXPECT_EQ(std::filesystem::path(sheet.lastSaved).extension(), ".png");
    std::ifstream in(sheet.lastSaved, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "PNGDATA");
    EXPECT_NE(told.find(sheet.lastSaved), std::string::npos);
    // A second share keeps the first copy.
    ASSERT_TRUE(sheet.Share(source, "Quorvane", ""));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sheet.folder), {}), 2);
}

}  // namespace
}  // namespace qv

#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <charconv>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SdlTestSupport.h"
#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/GameHost.h"
#include "platform/GameObject.h"
#include "platform/PngWriter.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/Value.h"
#include "scenes/Install.h"

namespace qv::sdltest {

inline bool IsKind(std::string_view name, int& kind) {
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), kind);
    return ec == std::errc{} && end == name.data() + name.size() && kind > 0;
}

// The game as a player starts it for the first time, in a 540x960 window without a display.
struct GameRun {
    TempDir dir{"game"};
    std::unique_ptr<SdlBackend> backend = MakeBackend(540, 960);
    std::unique_ptr<GameHost> host;
    std::filesystem::path shots = QV_SCREENSHOT_DIR;

    // `first`: the scene the start shows.
    explicit GameRun(const char* first = "game") : dir{first} {
        if (!backend) return;
        GameHost::Options o;
        o.storePath = (dir.path / "profile.prefs").string();
        host = std::make_unique<GameHost>(o, backend->services(), InstallQuorvane);
        host->log().SetEcho(false);
        if (!host->Start(first)) return;
        backend->Attach(*host);
        std::filesystem::create_directories(shots);
    }
    Engine& engine() { return host->engine(); }
    PrefStore& prefs() { return host->prefs(); }
    const Letterbox& box() { return backend->renderer().letterbox(); }
    Rect Screen(Rect canvas) { return box().ToScreen(canvas); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            backend->PumpEvents();
            host->Frame(1.0f / 60.0f);
            backend->Present();
        }
    }
    // Every scene load starts under the loading cover, which then fades for under a second.
    static constexpr int kCoverFrames = 60;
    void PastTheCover() { Frames(kCoverFrames); }
    // Quit (saving the store) and start again with the keys `save` writes first, as a saved
    // game; the store object is a new one afterwards.
    bool RestartWith(const std::function<void(PrefStore&)>& save) {
        Frames(2);
        save(prefs());
        if (!host->Restart("game")) return false;
        backend->Attach(*host);
        PastTheCover();
        return true;
    }
    // Game time passing with nothing to look at: frames run, painting waits until the last.
    void Wait(float seconds) {
        engine().SetDrawingPaused(true);
        Frames(static_cast<int>(seconds * 60.0f + 0.5f) - 1);
        engine().SetDrawingPaused(false);
        Frames(1);
    }
    // One painted frame, kept as a PNG under the build's screenshot folder.
    RgbImage Shot(const std::string& name) {
        RgbImage img;
        backend->PumpEvents();
        host->Frame(1.0f / 60.0f);
        EXPECT_TRUE(backend->Capture(img)) << name;
        backend->Present();
        EXPECT_TRUE(WritePng(img, (shots / (name + ".png")).string())) << name;
        return img;
    }
    void Mouse(Uint32 type, Vec2 canvas) {
        const Rect r = Screen({canvas.x, canvas.y, 0, 0});
        PushMouse(type, static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)));
    }
    void Tap(Vec2 at) {
        Mouse(SDL_MOUSEBUTTONDOWN, at);
        Frames(2);
        Mouse(SDL_MOUSEBUTTONUP, at);
        Frames(2);
    }
    // Press, slide there in six steps, and, unless `hold`, let go.
    void Drag(Vec2 from, Vec2 to, bool hold = false) {
        Mouse(SDL_MOUSEBUTTONDOWN, from);
        Frames(3);
        for (int i = 1; i <= 6; ++i) {
            const float t = i / 6.0f;
            Mouse(SDL_MOUSEMOTION, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            Frames(3);
        }
        if (hold) return;
        Mouse(SDL_MOUSEBUTTONUP, to);
        Frames(3);
    }
    // Item pictures (named by kind) drawn in the last frame with their centre in `area`.
    std::vector<DrawCommand> ItemsIn(Rect area) {
        std::vector<DrawCommand> found;
        for (const DrawCommand& c : engine().drawList().commands()) {
            int kind = 0;
            if (c.kind == DrawCommand::Kind::Picture && IsKind(c.picture, kind) &&
                area.Contains(c.rect.Centre()))
                found.push_back(c);
        }
        return found;
    }
    // Runners drawn in `area`: item pictures of the chain, not the gift floating by.
    std::vector<DrawCommand> RunnersIn(Rect area) {
        std::vector<DrawCommand> found;
        for (const DrawCommand& c : ItemsIn(area)) {
            int kind = 0;
            if (IsKind(c.picture, kind) && kind <= kChainTop) found.push_back(c);
        }
        return found;
    }
    static constexpr int kChainTop = 50;
    // The kind pictured in board slot `i`, 0 for none.
    int KindIn(int i) {
        const auto found = ItemsIn(SlotRect(i));
        int kind = 0;
        return !found.empty() && IsKind(found.front().picture, kind) ? kind : 0;
    }
    // An integer field a component registers for tools; `fallback` when there is none.
    std::int64_t IntField(std::string_view type, std::string_view field, std::int64_t fallback) {
        Component* c = engine().scene()->FindComponentByType(type);
        Value v;
        if (!c || !host->registry().Read(*c, field, v) ||
            !std::holds_alternative<std::int64_t>(v.v))
            return fallback;
        return std::get<std::int64_t>(v.v);
    }
    // Whether the board says it carries an item.
    bool Lifted() {
        Component* board = engine().scene()->FindComponentByType("Inventory");
        Value v;
        return board && host->registry().Read(*board, "draggedItemBool", v) &&
               std::holds_alternative<bool>(v.v) && std::get<bool>(v.v);
    }
    Rect RectOf(std::string_view path) {
        GameObject* o = engine().scene()->Find(path);
        EXPECT_TRUE(o) << path;
        return o ? o->WorldRect() : Rect{};
    }
    Rect SlotRect(int i) { return RectOf("#Inventory/Slot " + std::to_string(i)); }
    std::string TextAt(std::string_view path) {
        GameObject* o = engine().scene()->Find(path);
        const Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : std::string();
    }
};

}  // namespace qv::sdltest

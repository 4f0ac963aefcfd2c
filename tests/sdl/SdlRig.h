// A probe scene on a real SDL backend: a component that records pointer events, boxes to put it
// on, and a host that paints the scene, shared by the renderer's and the backend's tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "platform/Component.h"
#include "platform/GameHost.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "scenes/GameArt.h"

namespace qv::sdltest {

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

inline void Finger::Register(ComponentRegistry&) {}

inline GameObject* Box(Scene& scene, const std::string& name, Rect r) {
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

}  // namespace qv::sdltest

#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/GameHost.h"
#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/headless/HeadlessBackend.h"
#include "scenes/Install.h"

namespace qv::testing {

// The whole game, headless, with its store in memory. `tables` runs after the game's own
// resources are installed, so a test can replace or remove a text table.
struct GameHarness {
    HeadlessBackend backend;
    std::function<void(Resources&)> tables;
    // Written into the store just before the next start's scene loads: a saved game.
    std::function<void(PrefStore&)> save;
    GameHost host;

    explicit GameHarness(int screenWidth = 1080, std::function<void(Resources&)> t = {})
        : tables(std::move(t)),
          host({.storePath = "", .screenWidth = screenWidth}, backend.services(),
               [this](GameHost& h) {
                   InstallQuorvane(h);
                   if (tables) tables(h.resources());
                   if (save) std::exchange(save, {})(h.prefs());
               }) {
        backend.Attach(host);
        host.log().SetEcho(false);
    }

    // Starts (or restarts) the game scene and runs its first frame.
    void Start() {
        host.Start("game");
        host.Frame(kFrame);
    }
    void Restart() {
        host.Restart("game");
        host.Frame(kFrame);
    }
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrame) host.Frame(kFrame);
    }

    PrefStore& prefs() { return host.prefs(); }
    Scene& scene() { return *host.engine().scene(); }
    template <class T>
    T& Get() {
        T* c = scene().FindComponent<T>();
        if (!c) throw std::runtime_error("no component in the game scene");
        return *c;
    }
    int CountLine(std::string_view line) {
        int n = 0;
        for (const std::string& l : host.log().Lines()) n += l == line ? 1 : 0;
        return n;
    }
    int CountLog(std::string_view fragment) {
        int n = 0;
        for (const std::string& line : host.log().Lines())
            if (line.find(fragment) != std::string::npos) ++n;
        return n;
    }

    static constexpr float kFrame = 1.0f / 60.0f;
};

}  // namespace qv::testing

// quorvane.js: the game in the browser. The page (index.html) gives the canvas and the
// settings; the game is saved in the browser's storage and painted on animation frames, with
// none asked for while nothing on the screen moves.

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "platform/FramePacer.h"
#include "platform/GameHost.h"
#include "platform/web/WebBackend.h"
#include "platform/web/WebStorageMedium.h"
#include "scenes/Install.h"

extern "C" {
void qv_web_loop_start();
void qv_web_language(char* buffer, int size);
char* qv_web_database_address();
int qv_web_other_tab();
}

namespace {

// A setting of the page: the address's query first, then Module.settings in index.html;
// malloc'd, null when not given.
// clang-format off
EM_JS(char*, qv_web_setting, (const char* name), {
    var key = UTF8ToString(name);
    var v = new URLSearchParams(location.search).get(key);
    if (v === null && Module['settings'] && Module['settings'][key] !== undefined)
        v = String(Module['settings'][key]);
    if (v === null) return 0;
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});

// clang-format on

std::string Setting(const char* name) {
    char* value = qv_web_setting(name);
    if (!value) return {};
    std::string s(value);
    std::free(value);
    return s;
}

struct App {
    qv::WebBackend backend;
    std::unique_ptr<qv::GameHost> host;
    std::string scene;  // the first scene, for the start
    double last = 0.0;
    double sleptFor = 0.0;  // what the loop last asked to wait (0: the next animation frame)
    bool wasHidden = false;
    bool pageStarted = false;
    bool started = false;
    // The script time of the latest frames in milliseconds, for the frame benchmark.
    static constexpr std::size_t kKeptFrames = 4096;
    std::vector<float> frameMs = std::vector<float>(kKeptFrames, 0.0f);
    std::size_t frames = 0;
};

App* g_app = nullptr;

// The longest the loop sleeps: what counts down in components' own frames (no timer) shows
// within this.
constexpr double kMaxSleep = 0.5;
// A longer gap than asked for, by this much, is a stall (a busy or throttled page): it counts
// as one short frame, as before the loop slept.
constexpr double kStall = 0.25;

// The game's start, in a frame of its own after the page's: reading the store and installing
// the game is a task of its own, not a part of the program's load or of the page's start.
bool StartGame() {
    App& app = *g_app;
    if (!app.host->Start(app.scene) && !app.host->Start("profile")) return false;
    app.backend.Attach(*app.host);
    app.last = emscripten_get_now() / 1000.0;
    return true;
}

// One frame; returns how long to wait for the next (0: the next animation frame, infinity:
// until woken, negative: the next animation frame after that many seconds).
double Tick() {
    App& app = *g_app;
    if (!app.pageStarted) {
        app.pageStarted = true;
        app.backend.StartPage();
        return 0.0;
    }
    if (!app.started) {
        app.started = true;
        return StartGame() ? 0.0 : std::numeric_limits<double>::infinity();
    }
    const double now = emscripten_get_now() / 1000.0;
    const double gap = std::max(0.0, now - app.last);
    app.last = now;
    // Time the loop slept is played in full; a page that was hidden (no frames at all)
    // counts as one short frame.
    double dt = std::min(gap, 0.1);
    if (!app.wasHidden && gap > 0.1 && gap <= app.sleptFor + kStall) {
        app.backend.CatchUp(gap - qv::FramePacer::kFrame);
        dt = qv::FramePacer::kFrame;
    }
    app.backend.Frame(static_cast<float>(dt));
    app.frameMs[app.frames++ % App::kKeptFrames] =
        static_cast<float>(emscripten_get_now() - now * 1000.0);
    app.wasHidden = app.backend.hidden();
    const double wait = std::min(app.backend.NextFrameIn(), kMaxSleep);
    app.sleptFor = app.backend.hidden() ? 0.0 : std::abs(wait);
    return app.backend.hidden() ? std::numeric_limits<double>::infinity() : wait;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE double qv_web_tick() {
    return g_app ? Tick() : std::numeric_limits<double>::infinity();
}

// The frame benchmark reads these: how many frames ran, and one of the latest frames' time.
extern "C" EMSCRIPTEN_KEEPALIVE int qv_web_frame_count() {
    return g_app ? static_cast<int>(g_app->frames) : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE float qv_web_frame_ms(int back) {
    if (!g_app || back < 0 || static_cast<std::size_t>(back) >= g_app->frames ||
        static_cast<std::size_t>(back) >= App::kKeptFrames)
        return -1.0f;
    return g_app->frameMs[(g_app->frames - 1 - static_cast<std::size_t>(back)) % App::kKeptFrames];
}

int main() {
    g_app = new App();  // lives as long as the page
    App& app = *g_app;
    const std::string storeKey = Setting("store").empty() ? "quorvane.prefs" : Setting("store");
    qv::GameHost::Options options;
    const bool otherTab = qv_web_other_tab() != 0;
    options.storeMedium = [storeKey, otherTab] {
        auto medium = std::make_unique<qv::WebStorageMedium>(storeKey);
        if (otherTab)
            medium->StopSaving(
                "play in the tab that keeps it, or close that one and reload: Quorvane is open "
                "in another tab");
        return medium;
    };
    options.clock = qv::Device::ClockMode::System;
    if (char* address = qv_web_database_address()) {
        app.backend.rest.SetDeployedAddress(address);
        std::free(address);
    }
    if (Setting("ads") == "off") app.backend.ads.SetNoFill(true);
    app.host = std::make_unique<qv::GameHost>(options, app.backend.services(), qv::InstallQuorvane);
    char locale[64] = {};
    qv_web_language(locale, sizeof locale);
    app.host->device().SetLanguage(qv::Device::LanguageFromLocale(locale));
    // Every visit passes through the profile scene, as every launch does on the desktop.
    app.scene = Setting("scene").empty() ? "profile" : Setting("scene");
    // The page's side starts on the first animation frame, the game on the second; then the
    // game runs on the browser's animation frames, asleep while nothing moves. main returns
    // and the page keeps the program alive.
    qv_web_loop_start();
    return 0;
}

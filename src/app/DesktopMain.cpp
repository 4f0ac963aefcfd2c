// quorvane: the desktop game. Opens a portrait window and plays the game with the player's
// store; scripted runs (--frames, --screenshot-dir) serve tests and the README's picture.

#include <SDL.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "platform/FramePacer.h"
#include "platform/GameHost.h"
#include "platform/Log.h"
#include "platform/PngWriter.h"
#include "platform/PrefStore.h"
#include "platform/RgbImage.h"
#include "platform/sdl/SdlBackend.h"
#include "scenes/Install.h"

namespace {

constexpr const char* kUsage =
    "usage: quorvane [--store FILE] [--width PX] [--height PX] [--scene NAME]\n"
    "                [--frames N] [--screenshot-dir DIR] [--screenshot-every N] [--software]\n"
    "                [--gl] [--no-ads] [--no-audio] [--seconds S] [--state-log FILE]\n"
    "  --store FILE        the saved game (default "
    "${XDG_DATA_HOME:-~/.local/share}/quorvane/profile.prefs)\n"
    "  --width/--height    window size in pixels (default 540x960)\n"
    "  --scene NAME        the scene to start: profile (the default: registration or the\n"
    "                      launch's upload, then the game) or game (the game at once)\n"
    "  --frames N          run N frames of 1/60 s as fast as possible, then quit\n"
    "  --screenshot-dir D  with --frames: save the last frame as PNG in D\n"
    "  --screenshot-every N  with --screenshot-dir: also every N frames\n"
    "  --software          use SDL's software renderer, shown without OpenGL (the default\n"
    "                      where OpenGL is itself a software rasteriser)\n"
    "  --gl                use OpenGL even where it is a software rasteriser\n"
    "  --no-ads            no advert ever loads (as with no fill); the game plays on\n"
    "  --no-audio          open no audio device: no sound and no music\n"
    "  --seconds S         play in real time for S seconds, then quit and report the sound\n"
    "                      mixed and its underruns\n"
    "  --state-log FILE    append the saved board and money to FILE at start and whenever\n"
    "                      they change (for the kill soak)\n";

struct Args {
    std::string store;
    int width = 540;
    int height = 960;
    std::string scene = "profile";
    long frames = -1;  // < 0: play until the window is closed
    std::string screenshotDir;
    long screenshotEvery = 0;
    bool software = false;
    bool gl = false;
    bool noAds = false;
    bool noAudio = false;
    long seconds = -1;  // < 0: until the window is closed
    std::string stateLog;
};

bool ParseLong(std::string_view s, long lo, long hi, long& out) {
    long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// False, after printing why, for bad usage.
bool ParseArgs(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view opt = argv[i];
        if (opt == "--help" || opt == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        if (opt == "--software") {
            a.software = true;
            continue;
        }
        if (opt == "--gl") {
            a.gl = true;
            continue;
        }
        if (opt == "--no-audio") {
            a.noAudio = true;
            continue;
        }
        if (opt == "--no-ads") {
            a.noAds = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "quorvane: %s needs a value\n%s", argv[i], kUsage);
            return false;
        }
        const std::string_view value = argv[++i];
        long n = 0;
        bool ok = true;
        if (opt == "--store") {
            a.store = value;
            ok = !value.empty();
        } else if (opt == "--scene") {
            a.scene = value;
            ok = !value.empty();
        } else if (opt == "--state-log") {
            a.stateLog = value;
            ok = !value.empty();
        } else if (opt == "--screenshot-dir") {
            a.screenshotDir = value;
            ok = !value.empty();
        } else if (opt == "--width" && (ok = ParseLong(value, 64, 16384, n))) {
            a.width = static_cast<int>(n);
        } else if (opt == "--height" && (ok = ParseLong(value, 64, 16384, n))) {
            a.height = static_cast<int>(n);
        } else if (opt == "--frames" && (ok = ParseLong(value, 0, 100'000'000, n))) {
            a.frames = n;
        } else if (opt == "--seconds" && (ok = ParseLong(value, 0, 100'000'000, n))) {
            a.seconds = n;
        } else if (opt == "--screenshot-every" && (ok = ParseLong(value, 1, 100'000'000, n))) {
            a.screenshotEvery = n;
        } else if (opt != "--width" && opt != "--height" && opt != "--frames" &&
                   opt != "--screenshot-every" && opt != "--seconds") {
            std::fprintf(stderr, "quorvane: unknown option %s\n%s", argv[i - 1], kUsage);
            return false;
        }
        if (!ok) {
            std::fprintf(stderr, "quorvane: bad value for %s: %s\n", argv[i - 1], argv[i]);
            return false;
        }
    }
    if (!a.screenshotDir.empty() && a.frames < 0) {
        std::fputs("quorvane: --screenshot-dir needs --frames\n", stderr);
        return false;
    }
    return true;
}

// ${XDG_DATA_HOME:-$HOME/.local/share}/quorvane/profile.prefs, the folder made private.
std::string DefaultStore() {
    std::string base;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/')
        base = x;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        return {};
    return base + "/quorvane/profile.prefs";
}

bool MakePrivateFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (folder.empty()) return true;
    const bool made = std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) return false;
    if (made) ::chmod(folder.c_str(), 0700);
    return true;
}

bool HasDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    // An explicit driver (dummy, offscreen, kmsdrm...) is the caller's choice.
    return set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// One line: what is missing and how to run the game without a display.
int NoDisplay(const std::string& detail = {}) {
    std::fprintf(stderr,
                 "quorvane: no display found%s; run it on a desktop, or without one as "
                 "`xvfb-run -a quorvane` (Debian package xvfb)\n",
                 detail.empty() ? "" : (" (" + detail + ")").c_str());
    return 1;
}

// The store's board counts (the keys that are kind numbers) and money, one line each time they
// change: "<unix ms> <when> Money=<text> <kind>=<count>...", kinds in the store's key order.
// Each line is one write, so a kill never leaves half of one.
class StateLog {
  public:
    bool Open(const std::string& path) {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        return fd_ >= 0;
    }
    ~StateLog() {
        if (fd_ >= 0) ::close(fd_);
    }
    void Write(const qv::PrefStore& prefs, const char* when) {
        if (fd_ < 0) return;
        state_ = "Money=" + prefs.GetString("Money");
        for (const auto& [key, value] : prefs.Snapshot()) {
            const bool kind = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
                return c >= '0' && c <= '9';
            });
            if (const auto* count = std::get_if<std::int32_t>(&value); kind && count)
                state_ += " " + key + "=" + std::to_string(*count);
        }
        if (state_ == last_) return;
        last_ = state_;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
        const std::string line = std::to_string(ms) + " " + when + " " + state_ + "\n";
        // A line lost to a full disk shows in the soak as a state it cannot find.
        [[maybe_unused]] const ssize_t written = ::write(fd_, line.data(), line.size());
    }

  private:
    int fd_ = -1;
    std::string state_, last_;
};

bool SaveShot(qv::SdlBackend& backend, const std::string& dir, long frame, qv::Log& log) {
    qv::RgbImage image;
    if (!backend.Capture(image)) {
        log.Write("Screenshot of frame " + std::to_string(frame) + " could not be read");
        return false;
    }
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06ld.png", frame);
    const std::string path = dir + "/" + name;
    if (!qv::WritePng(image, path)) {
        log.Write("Screenshot could not be written to " + path);
        return false;
    }
    log.Write("Screenshot " + path);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    if (!ParseArgs(argc, argv, args)) return 2;
    if (!HasDisplay()) return NoDisplay();

    if (args.store.empty()) args.store = DefaultStore();
    if (args.store.empty()) {
        std::fputs("quorvane: no HOME or XDG_DATA_HOME for the saved game; give --store FILE\n",
                   stderr);
        return 2;
    }
    if (!MakePrivateFolder(std::filesystem::path(args.store).parent_path())) {
        std::fprintf(stderr, "quorvane: cannot make the folder for %s\n", args.store.c_str());
        return 2;
    }
    if (!args.screenshotDir.empty() && !MakePrivateFolder(args.screenshotDir)) {
        std::fprintf(stderr, "quorvane: cannot make %s\n", args.screenshotDir.c_str());
        return 2;
    }

    qv::SdlBackend::Options options;
    options.width = args.width;
    options.height = args.height;
    options.softwareRenderer = args.software;
    options.forceGl = args.gl;
    options.noAds = args.noAds;
    options.noAudio = args.noAudio;
    // Scripted runs go as fast as they can.
    options.vsync = args.frames < 0;
    std::string error;
    auto backend = qv::SdlBackend::Create(options, error);
    if (!backend) {
        // With a driver chosen by hand the failure is the caller's to read; otherwise the
        // display named by DISPLAY or WAYLAND_DISPLAY could not be reached.
        if (!std::getenv("SDL_VIDEODRIVER")) return NoDisplay(error);
        std::fprintf(stderr, "quorvane: %s\n", error.c_str());
        return 2;
    }
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!std::getenv("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy"))
        return NoDisplay();

    qv::GameHost::Options hostOptions;
    hostOptions.storePath = args.store;
    hostOptions.clock = qv::Device::ClockMode::System;
    qv::GameHost host(hostOptions, backend->services(), qv::InstallQuorvane);
    host.device().DetectLanguage();
    if (!host.Start(args.scene)) {
        std::fprintf(stderr, "quorvane: no scene named %s\n", args.scene.c_str());
        return 2;
    }
    backend->Attach(host);
    StateLog stateLog;
    if (!args.stateLog.empty() && !stateLog.Open(args.stateLog)) {
        std::fprintf(stderr, "quorvane: cannot open %s\n", args.stateLog.c_str());
        return 2;
    }
    stateLog.Write(host.prefs(), "load");
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(backend->sdlRenderer(), &info) == 0)
        host.log().Write(std::string("Painting with SDL's ") + info.name + " renderer on the " +
                         std::string(driver) + " video driver");

    if (args.frames >= 0) {
        // Scripted: fixed steps, so a run is the same every time.
        const float dt = 1.0f / 60.0f;
        bool shotsOk = true;
        for (long f = 1; f <= args.frames && backend->PumpEvents(); ++f) {
            host.Frame(dt);
            stateLog.Write(host.prefs(), "frame");
            const bool last = f == args.frames;
            if (!args.screenshotDir.empty() &&
                (last || (args.screenshotEvery > 0 && f % args.screenshotEvery == 0)))
                shotsOk = SaveShot(*backend, args.screenshotDir, f, host.log()) && shotsOk;
            backend->Present();
        }
        host.Quit();
        return shotsOk ? 0 : 1;
    }

    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    qv::FramePacer pacer;
    std::uint64_t eventsSeen = 0;
    const Uint64 began = last;
    while (backend->PumpEvents()) {
        const Uint64 now = SDL_GetPerformanceCounter();
        if (args.seconds >= 0 && (now - began) / frequency >= static_cast<double>(args.seconds))
            break;
        // A long stall (a dragged window, a debugger) counts as a short frame.
        const float dt = static_cast<float>(std::min((now - last) / frequency, 0.1));
        last = now;
        host.Frame(dt);
        stateLog.Write(host.prefs(), "frame");
        const bool shown = backend->Present();
        const std::uint64_t events = backend->eventsHandled();
        pacer.FrameDone(shown, events != eventsSeen);
        eventsSeen = events;
        // Frames are paced by waiting when presenting did not wait for the screen (no vsync,
        // a virtual display, a hidden window, a frame with nothing new to show). With vsync
        // the target sits just under a 60 Hz frame, so a real wait for the screen is never
        // followed by another. Input ends the wait at once.
        const qv::Engine& engine = host.engine();
        double target = pacer.Interval(engine.NextScheduledTime() - engine.time());
        if (shown && backend->vsync()) target = 1.0 / 75.0;
        if (backend->drawingPaused()) target = 1.0 / 20.0;
        const double spent = (SDL_GetPerformanceCounter() - now) / frequency;
        if (spent < target) backend->WaitForEvent(target - spent);
    }
    // Closing the window is a real exit: the store is written at once.
    host.Quit();
    // What leaving sent (the online backup) gets a moment to arrive; the window is gone.
    const auto flushUntil = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (backend->rest.Open() > 0 && std::chrono::steady_clock::now() < flushUntil) {
        backend->rest.Poll();
        SDL_Delay(10);
    }
    if (args.seconds >= 0 && backend->audio.open())
        std::printf("quorvane: %.1f s of sound mixed on the %s audio driver, %llu underruns\n",
                    backend->audio.secondsMixed(), backend->audio.driver().c_str(),
                    static_cast<unsigned long long>(backend->audio.underruns()));
    return 0;
}

#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ComponentRegistry.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "platform/Resources.h"
#include "platform/present/ArtBook.h"

namespace qv {

class AdService;
class AudioService;
class Clipboard;
class Deflater;
class RestClient;
class ScreenCapture;
class ShareSheet;

// What a backend lends the host: the outside services and the screen read-back.
struct BackendServices {
    AdService* ads = nullptr;
    RestClient* rest = nullptr;
    ShareSheet* share = nullptr;
    ScreenCapture* capture = nullptr;
    AudioService* audio = nullptr;
    Clipboard* clipboard = nullptr;
    Deflater* deflate = nullptr;
};

// Owns one run of the app: the services, the saved store and the engine. A backend drives it
// frame by frame; the game is installed into it by a function (the engine never sees game code).
class GameHost {
  public:
    using Install = std::function<void(GameHost&)>;

    struct Options {
        std::string storePath;  // empty: a store in memory only
        // When set, the store is saved on the medium it makes (the browser's storage) and
        // storePath is not used; called again at every restart.
        std::function<std::unique_ptr<PrefMedium>()> storeMedium = {};
        int screenWidth = 1080;
        int screenHeight = 1920;
        Device::ClockMode clock = Device::ClockMode::Game;
    };

    GameHost(Options options, BackendServices backend, Install install);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Starts the app (loads the store, installs the game) at a scene.
    bool Start(const std::string& scene);
    bool Start(int sceneNumber);
    // One frame: outside completions, the device clock, the engine, then the store's save check.
    void Frame(float dt);
    // The player leaves, maybe for good (hidden, paged away): the components are told, then
    // the store is written at once.
    void Leave();
    // A real exit: Leave, then the engine goes.
    void Quit();
    // Quit, then start again with the store as it was saved, at a scene.
    bool Restart(const std::string& scene);

    Engine& engine() { return *engine_; }
    PrefStore& prefs() { return *prefs_; }
    // Nothing before the first start.
    PrefStore* prefsOrNull() { return prefs_.get(); }
    Device& device() { return device_; }
    Log& log() { return log_; }
    Resources& resources() { return resources_; }
    ComponentRegistry& registry() { return registry_; }
    // How the game's pictures are drawn; the game fills it in when it is installed.
    ArtBook& art() { return art_; }
    const ArtBook& art() const { return art_; }
    const BackendServices& backend() const { return backend_; }

  private:
    void Boot();

    Options options_;
    BackendServices backend_;
    Install install_;
    Log log_;
    Device device_;
    Resources resources_;
    ComponentRegistry registry_;
    ArtBook art_;
    std::unique_ptr<PrefStore> prefs_;
    std::unique_ptr<Engine> engine_;
    double hostTime_ = 0.0;
};

}  // namespace qv

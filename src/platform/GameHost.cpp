/*
 * Runs the app from boot to exit. Both Start overloads call Boot, which rebuilds the resources,
 * registry, art and engine, and then load a scene. Frame advances the services, clock, engine and
 * store in a fixed order. Leave saves and keeps the engine, Quit also drops it, and Restart chains
 * Quit and Start.
 */
#include "platform/GameHost.h"

#include "platform/AudioService.h"
#include "platform/RestClient.h"

namespace qv {

GameHost::GameHost(Options options, BackendServices backend, Install install)
    : options_(std::move(options)),
      backend_(backend),
      install_(std::move(install)),
      device_(options_.clock) {
    device_.screenWidth = options_.screenWidth;
    device_.screenHeight = options_.screenHeight;
}

GameHost::~GameHost() {
    // The engine's components may still touch the store as they go.
    engine_.reset();
}

void GameHost::Boot() {
    // The old engine was handed pointers to the resources, registry and store replaced below, so
    // it goes first.
    engine_.reset();
    resources_ = Resources{};
    registry_ = ComponentRegistry{};
    registry_.AddEveryType();
    art_ = ArtBook{};
    // A restart reads the store back from its file, as a new process would; a store kept only
    // in memory simply carries on.
    const bool saved = options_.storeMedium || !options_.storePath.empty();
    if (!prefs_ || saved) {
        prefs_ = options_.storeMedium ? std::make_unique<PrefStore>(options_.storeMedium(), &log_)
                                      : std::make_unique<PrefStore>(options_.storePath, &log_);
        if (saved) prefs_->Load();
    }
    Services s;
    s.prefs = prefs_.get();
    s.device = &device_;
    s.resources = &resources_;
    s.log = &log_;
    s.registry = &registry_;
    s.ads = backend_.ads;
    s.rest = backend_.rest;
    s.share = backend_.share;
    s.capture = backend_.capture;
    s.audio = backend_.audio;
    s.clipboard = backend_.clipboard;
    s.deflate = backend_.deflate;
    engine_ = std::make_unique<Engine>(s);
    // Runs once the engine exists but before Start loads a scene, so what the game registers is
    // there in time.
    if (install_) install_(*this);
}

bool GameHost::Start(const std::string& scene) {
    Boot();
    if (engine_->LoadScene(scene)) return true;
    log_.Write("No scene named " + scene);
    return false;
}

bool GameHost::Start(int sceneNumber) {
    Boot();
    if (engine_->LoadScene(sceneNumber)) return true;
    log_.Write("No scene number " + std::to_string(sceneNumber));
    return false;
}

void GameHost::Frame(float dt) {
    if (!engine_) return;
    if (backend_.rest) backend_.rest->Poll();
    device_.Advance(dt);
    if (backend_.audio) backend_.audio->Advance(dt);
    engine_->Frame(dt);
    hostTime_ += dt;
    // Boot makes the store before the engine, so prefs_ is set here. Boot does not reset
    // hostTime_: frames of 0.5 and 0.25 tick at 0.75, and a restart counts on from there.
    prefs_->Tick(hostTime_);
}

void GameHost::Leave() {
    if (engine_) engine_->Leave();
    if (prefs_) prefs_->SaveNow();
}

void GameHost::Quit() {
    Leave();
    engine_.reset();
}

bool GameHost::Restart(const std::string& scene) {
    // Quit saves before Boot builds a new store and loads it, so a saved store reads back its
    // latest values.
    Quit();
    return Start(scene);
}

}  // namespace qv

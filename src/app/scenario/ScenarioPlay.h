#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/scenario/JsonValue.h"
#include "app/scenario/ScenarioReader.h"
#include "app/scenario/ScenarioRunner.h"
#include "platform/GameHost.h"
#include "platform/headless/HeadlessBackend.h"

namespace qv {

class Component;
class Engine;
class GameObject;
class Scene;

namespace scenario {

// Deletes a store file and what its saves leave beside it.
bool RemoveStoreFiles(const std::string& path, std::string& problem);

// One scenario file's run: a fresh host, its steps in order. The steps that play the game are
// in ScenarioPlay.cpp, those of other devices, the clipboard and the stand-in database in
// ScenarioDevices.cpp, and the dumps and sound checks in ScenarioDumps.cpp.
class Play {
  public:
    Play(const RunnerOptions& options, std::string file, std::ostream& out, std::ostream& err)
        : options_(options), file_(std::move(file)), out_(out), err_(err) {}

    int Run(const std::vector<Step>& steps, const std::string& storePath);

  private:
    // Playing the game: scenes, time, the store, touches, fields and operations, the log.
    std::string Where() const { return file_ + ":" + std::to_string(line_) + ": "; }
    int Bad(const std::string& message);
    int Failed(const Json& expected, const Json& actual, const std::string& what);
    void Frames(std::int64_t n);
    Engine& engine() { return host_->engine(); }
    void MakeHost(const std::string& storePath);
    int Do(const Step& s);
    void Started();
    int LoadScene(const Json& a);
    int Restart(const Json& a);
    int Seconds(double seconds);
    int Set(const Json& keys);
    int Expect(const Json& keys);
    Scene* LoadedScene() { return started_ ? engine().scene() : nullptr; }
    bool Resolve(const Json& place, Vec2& p);
    int Pointer(const std::string& kind, const Json& place);
    int Drag(const Json& from, const Json& to);
    Component* FindComponent(const Json& a);
    // The component a step names and the value of its "field": kPassed when both are there.
    int ReadField(const Json& a, Component*& c, Value& v);
    int Call(const Json& a);
    int Field(const std::string& step, const Json& a);
    int ExpectLog(const std::string& text);
    int Type(const Json& a);

    // Other devices, the clipboard and the stand-in database.
    int SwitchDevice(const std::string& name);
    int Clipboard(const Json& a);
    int Remember(const Json& a);
    std::string WithRemembered(std::string text) const;
    int StoreLike(const Json& a);
    int DbServer(const std::string& mode);
    int SeedDb(const Json& paths);

    // What the run prints and hears.
    std::vector<std::string> SoundsSinceMark();
    int ExpectSounds(const Json& want);
    int Dump(const std::string& what);
    void FieldsJson(const GameObject& o, const std::string& path, Json& out) const;

    const RunnerOptions& options_;
    std::string file_;
    std::ostream& out_;
    std::ostream& err_;
    // The backend's fakes outlive the host that uses them.
    std::unique_ptr<HeadlessBackend> backend_;
    std::unique_ptr<GameHost> host_;
    bool started_ = false;
    std::string storePath_;
    // Device names to their store files; "first" is the run's own store.
    std::map<std::string, std::string> devices_;
    std::map<std::string, std::string> remembered_;
    // The profile server's requests before this app run (the last start or restart).
    std::size_t requestsMark_ = 0;
    int line_ = 0;
    // Where the previous expectLog left the log, and its line in the scenario (0: none yet).
    std::uint64_t logMark_ = 0;
    int logMarkLine_ = 0;
    // How many of the recorded sounds the last dump or expectSounds has seen.
    std::size_t soundsMark_ = 0;
};

}  // namespace scenario
}  // namespace qv

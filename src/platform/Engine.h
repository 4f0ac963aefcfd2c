#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Coroutine.h"
#include "platform/DrawList.h"
#include "platform/Math.h"
#include "platform/Pointer.h"
#include "platform/Services.h"

namespace qv {

class Button;
class Component;
class GameObject;
class InputField;
class Scene;
class TriggerZone;

// Builds a scene's objects; registered by number and name.
using SceneBuilder = std::function<void(Scene&)>;
// A scene built in parts, in order; with a build budget the parts may spread over frames.
using SceneParts = std::vector<SceneBuilder>;

// The frame loop. Every frame, in this order: a pending scene switch; fixed steps, each followed
// by the trigger step; queued pointer events; on start, then each frame; timers and timed
// sequences whose wait is over; drawing, then sequences waiting for the end of the frame;
// destruction of the objects removed during the frame.
//
// A frame longer than kMaxSubStep runs that order in equal sub-steps of at most kMaxSubStep
// (at most kMaxSubSteps of them), so a slow machine moves runners in the same short strides as
// a fast one and none jumps over a trigger zone. Only the last sub-step draws and wakes the
// sequences waiting for the end of the frame; pointer events go to the first. Game time and
// timers add up to the frame's whole duration.
class Engine {
  public:
    static constexpr float kFixedStep = 0.02f;
    static constexpr int kMaxFixedStepsPerFrame = 8;
    static constexpr float kMaxSubStep = 1.0f / 60.0f;
    static constexpr int kMaxSubSteps = 8;
    static constexpr int kMaxStartPasses = 16;
    static constexpr float kDragThreshold = 10.0f;  // canvas pixels
    static constexpr float kCanvasWidth = 1080.0f;
    static constexpr float kCanvasHeight = 1920.0f;

    explicit Engine(Services services);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const Services& services() const { return services_; }
    PrefStore& prefs() const { return *services_.prefs; }
    Device& device() const { return *services_.device; }
    Resources& resources() const { return *services_.resources; }
    Log& log() const { return *services_.log; }
    ComponentRegistry& registry() const { return *services_.registry; }

    // Scenes.
    void RegisterScene(int number, std::string name, SceneBuilder build);
    void RegisterScene(int number, std::string name, SceneParts parts);
    bool HasScene(std::string_view name) const;
    bool HasScene(int number) const;
    // Switches at the start of the next frame. False when no such scene is registered.
    bool LoadScene(std::string_view name);
    bool LoadScene(int number);
    Scene* scene() const { return scene_.get(); }
    std::string loadedSceneName() const;
    // Wall-clock seconds a frame may spend building a scene that comes in parts; at least one
    // part is built each frame. While a build is unfinished its scene neither runs nor draws
    // (the screen keeps the last picture), touches wait for it, and HitTest finds nothing.
    // Then its components start in the same order over frames within the budget (one at
    // least a frame, no Update meanwhile); the scene runs from the frame after.
    // Infinity (the default): a scene is built whole in the frame that switches to it.
    void SetSceneBuildBudget(double seconds) { buildBudget_ = seconds; }
    bool sceneBuilding() const { return buildNext_ < buildParts_.size(); }

    // One frame of `dt` seconds, in sub-steps when it is long.
    void Frame(float dt);
    // Tells every component of the loaded scene that the player is leaving.
    void Leave();
    // How many sub-steps a frame of `dt` seconds takes.
    static int SubSteps(float dt);

    // Time. deltaTime is the current sub-step's; frameCount counts whole frames.
    double time() const { return time_; }
    float deltaTime() const { return deltaTime_; }
    std::uint64_t frameCount() const { return frameCount_; }
    // The engine time at which the next timer or timed sequence is due: time() when one waits
    // for the end of the frame or input or a scene switch is pending, infinity when nothing is
    // scheduled. Components that count down in their own frames are not seen here.
    double NextScheduledTime() const;

    // Pointer input in canvas pixels, queued and delivered in the next frame. A drag goes to
    // the first handler up from the object pressed; when that handler claims its drags (a
    // scroll view), the press ends without a click once the drag begins.
    void PointerPress(Vec2 p);
    void PointerMove(Vec2 p);
    void PointerRelease();
    // The system took the touch away (focus lost, window hidden): the touch ends without a
    // release, so nothing under the finger takes it as a drop, a click or an exit.
    void PointerCancel();
    Vec2 pointerPosition() const { return pointer_.position; }
    bool primaryHeld() const { return pointer_.held; }
    // How many touches have ended, by release or cancel.
    std::uint64_t touchesEnded() const { return touchesEnded_; }

    // The text field that typed text goes to; nullptr when none is being edited. A press
    // anywhere but on it ends its editing.
    InputField* textFocus() const;
    void SetTextFocus(InputField* field);

    // The draw list of the last drawn frame.
    const DrawList& drawList() const { return drawList_; }
    // Called with the finished draw list, before end-of-frame sequences (the backend paints).
    void SetPresenter(std::function<void(const DrawList&)> present) {
        present_ = std::move(present);
    }
    // Drawing can be paused (a hidden window); the frame still runs.
    void SetDrawingPaused(bool paused) { drawingPaused_ = paused; }
    // Told of every button a player's tap has just run, after its listeners (a tap sound).
    // One observer; an empty function removes it.
    void SetClickObserver(std::function<void(Button&)> observer) {
        clickObserver_ = std::move(observer);
    }
    void ButtonClicked(Button& button) {
        if (clickObserver_) clickObserver_(button);
    }

    // The topmost raycast target under a canvas point.
    GameObject* HitTest(Vec2 p) const;

    // The screen's top and bottom edges in canvas y. The layout is 1080x1920 and stays whole
    // on screen; a taller screen shows more above and below it (top < 0, bottom > 1920), which
    // objects that reach for the screen's edges fill.
    struct ScreenSpan {
        float top = 0.0f;
        float bottom = kCanvasHeight;
        friend bool operator==(const ScreenSpan&, const ScreenSpan&) = default;
    };
    const ScreenSpan& screenSpan() const { return screenSpan_; }
    void SetScreenSpan(ScreenSpan span);
    // The whole screen in canvas pixels.
    Rect ScreenRect() const {
        return {0.0f, screenSpan_.top, kCanvasWidth, screenSpan_.bottom - screenSpan_.top};
    }

    // Used by Component.
    void AddTimer(Component& owner, std::function<void()> fn, float delay, float interval);
    void AddSequence(Component& owner, Task task);
    // Trigger zones register themselves.
    void AddZone(TriggerZone* z);
    void RemoveZone(TriggerZone* z);

    // Lays out grids and other arrangers; also done every frame before pointer events.
    void Layout();

  private:
    struct SceneEntry {
        int number;
        std::string name;
        SceneParts parts;
    };
    struct Timer {
        Component* owner;
        std::uint64_t ownerId;
        std::function<void()> fn;
        double due;
        float interval;  // < 0: once
    };
    struct Sequence {
        std::uint64_t ownerId;
        Task::Handle handle;
        double wake;
        bool endOfFrame;
    };
    struct RawPointer {
        enum class Kind { Press, Move, Release, Cancel } kind;
        Vec2 p;
    };
    struct PointerState {
        Vec2 position;
        Vec2 pressPosition;
        bool held = false;
        bool dragging = false;
        std::uint64_t hoverId = 0;  // enter/exit handler object under the finger
        std::uint64_t pressId = 0;  // down handler
        std::uint64_t clickId = 0;  // click handler found at the press
        std::uint64_t dragId = 0;   // drag handler found at the press
        std::uint64_t hitId = 0;    // object hit at the press
    };

    void SwitchScene();
    // Builds parts of the scene being built until the budget is spent; true once it is whole.
    bool BuildParts();
    // Starts the scene's components until the budget is spent; never runs the scene itself.
    void StartInParts();
    // One sub-step of the frame order; the last one draws.
    void Step(float dt, bool last);
    void FixedSteps(float dt);
    void TriggerStep();
    void DeliverPointer(const RawPointer& e);
    void StartAndUpdate(float dt);
    void RunTimers();
    void ResumeSequence(Sequence s);
    void Draw();
    void EndOfFrameSequences();
    void ResumeSequences(bool endOfFrame);
    void DestroyRemoved();
    void ClearSceneState();

    GameObject* Alive(std::uint64_t id) const;
    Component* Handler(GameObject* from, unsigned event) const;
    // The drag handler on the object takes the touch over from the press (a scroll view).
    bool ClaimsDrag(std::uint64_t objectId) const;
    void Send(std::uint64_t objectId, unsigned event);
    PointerEventData EventData() const;

    Services services_;
    std::vector<SceneEntry> scenes_;
    const SceneEntry* pending_ = nullptr;
    std::unique_ptr<Scene> scene_;
    // The scene being built: a copy of its parts (entries may move), and the next part.
    SceneParts buildParts_;
    std::size_t buildNext_ = 0;
    std::uint64_t buildFrame_ = 0;  // the frame that last built parts
    std::uint64_t builtFrame_ = 0;  // the frame that finished a build or start in parts
    bool startsInParts_ = false;    // the scene built in parts is starting
    double buildBudget_ = std::numeric_limits<double>::infinity();

    double time_ = 0.0;
    float deltaTime_ = 0.0f;
    float accumulator_ = 0.0f;
    int fixedStepsThisFrame_ = 0;
    std::uint64_t frameCount_ = 0;

    std::vector<Timer> timers_;
    std::vector<Sequence> sequences_;
    std::vector<RawPointer> pointerQueue_;
    PointerState pointer_;
    std::uint64_t touchesEnded_ = 0;
    std::uint64_t textFocusId_ = 0;  // the object of the field being edited
    struct LiveZone {
        TriggerZone* zone;
        Rect r;
    };
    std::vector<TriggerZone*> zones_;
    // Zone id pairs overlapping after the last step, sorted.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> overlaps_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> overlapScratch_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> began_;  // object id pairs
    std::vector<LiveZone> zoneScratch_;

    std::vector<Component*> phase_;  // the live components a phase visits
    DrawList drawList_;
    std::function<void(const DrawList&)> present_;
    bool drawingPaused_ = false;
    ScreenSpan screenSpan_;
    std::function<void(Button&)> clickObserver_;
};

}  // namespace qv

#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/Coroutine.h"
#include "platform/Pointer.h"

namespace qv {

class ComponentRegistry;
class DrawList;
class Engine;
class GameObject;
class PrefStore;
class Scene;

// Makes a component type known to every registry: the engine's components and the game's
// alike, each from its own file. Called once per type, before main; see QV_COMPONENT.
bool EnlistComponentType(std::string_view type, void (*registerType)(ComponentRegistry&));

// Declares a component's type name, used by the registry and by tools, and its registration:
// Register, defined in the component's own source file, adds its readable fields and public
// operations. The type enlists itself from here: whichever file includes the class's header
// to build one also runs its enlisting, and naming Register there links the component's own
// file in, so no static library can drop a type that a scene builds. GCC, Clang and
// emscripten run that enlisting before main; registries read the list only after.
#define QV_COMPONENT(TypeName)                                                                  \
  public:                                                                                       \
    static constexpr std::string_view kType = #TypeName;                                        \
    static void Register(::qv::ComponentRegistry& registry);                                    \
    std::string_view TypeNameOf() const override {                                              \
        return kType;                                                                           \
    }                                                                                           \
                                                                                                \
  private:                                                                                      \
    static inline const bool enlisted_ = ::qv::EnlistComponentType(kType, &TypeName::Register); \
                                                                                                \
  public:

// Base of everything attached to a scene object. The engine drives it through fixed phases.
class Component {
  public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual std::string_view TypeNameOf() const = 0;

    GameObject& gameObject() const { return *object_; }
    Scene& scene() const;
    Engine& engine() const;
    PrefStore& prefs() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and on an object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool started() const { return started_; }

    // Phases.
    virtual void OnCreate() {}
    virtual void OnStart() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Update(float /*dt*/) {}
    virtual void FixedUpdate(float /*dt*/) {}
    virtual void OnTriggerEnter(GameObject& /*other*/) {}
    // The player is leaving (the window hidden or closed, the page going away): the last
    // moment to send what must not wait for the next frame.
    virtual void OnLeave() {}

    // Pointer handlers; a component receives the events whose bits PointerEvents() returns.
    virtual unsigned PointerEvents() const { return 0; }
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}

    // Widgets paint themselves; everything else draws nothing.
    virtual void Draw(DrawList&) const {}
    virtual bool IsRaycastTarget() const { return false; }
    // Containers whose children show, and take touches, only inside their own rectangle.
    virtual bool ClipsChildren() const { return false; }
    // False while this object and everything below it let a touch at `p` through (a panel on
    // its way out).
    virtual bool AcceptsPointer(Vec2 /*p*/) const { return true; }
    // A container that takes a touch over once it drags it: the press that began on one of
    // its children then ends without a click.
    virtual bool ClaimsDrag() const { return false; }
    // Arrangers (grid layouts) place their children here, before pointer events and drawing.
    virtual void Arrange() {}

    // Timers and timed sequences, all ending with this component's object.
    void Invoke(std::function<void()> fn, float delay);
    void InvokeRepeating(std::function<void()> fn, float delay, float interval);
    void StartCoroutine(Task task);

    void Log(std::string_view line) const;

  protected:
    Component() = default;

  private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enableNotified_ = false;  // OnEnable delivered without a matching OnDisable: live
    std::uint64_t seq_ = 0;        // creation order within the scene
};

}  // namespace qv

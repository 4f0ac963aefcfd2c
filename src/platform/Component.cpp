/*
 * Forwards a component's requests to its surroundings, reached from object_ to the scene and on to
 * the engine. Apart from IsActiveAndEnabled, which tests for null, these calls need object_ to be
 * set already.
 */
#include "platform/Component.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace qv {

Scene& Component::scene() const {
    return object_->scene();
}
Engine& Component::engine() const {
    return object_->scene().engine();
}
PrefStore& Component::prefs() const {
    return engine().prefs();
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    // Stored before the scene is told, so IsActiveAndEnabled gives the new answer during Activate
    // or Deactivate.
    enabled_ = on;
    if (on)
        scene().Activate(*this);
    else
        scene().Deactivate(*this);
}

void Component::Invoke(std::function<void()> fn, float delay) {
    engine().AddTimer(*this, std::move(fn), delay, -1.0f);
}

void Component::InvokeRepeating(std::function<void()> fn, float delay, float interval) {
    // Invoke passes -1 for a single run, so a negative interval is raised to 0 here to stay
    // distinct from it.
    engine().AddTimer(*this, std::move(fn), delay, interval > 0.0f ? interval : 0.0f);
}

void Component::StartCoroutine(Task task) {
    engine().AddSequence(*this, std::move(task));
}

void Component::Log(std::string_view line) const {
    engine().log().Write(line);
}

}  // namespace qv

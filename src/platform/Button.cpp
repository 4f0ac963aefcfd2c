/*
 * Keeps a list of listeners and runs them in the order added. A listener is either a plain
 * function or a method name plus argument, resolved through the component registry at click time.
 * A pointer click runs Click and then reports the button to the engine; calling Click directly
 * skips both the interactable test and that report.
 */
#include "platform/Button.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace qv {

void Button::AddListener(Component& target, std::string method, Arg arg) {
    listeners_.push_back(
        {target.gameObject().id(), &target, std::move(method), std::move(arg), {}});
}

void Button::AddListener(std::function<void()> fn) {
    listeners_.push_back({0, nullptr, {}, {}, std::move(fn)});
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!interactable) return;
    Click();
    engine().ButtonClicked(*this);
}

// Function listeners have no method name, so they never match.
bool Button::Calls(std::string_view method) const {
    for (const auto& l : listeners_)
        if (!l.fn && l.method == method) return true;
    return false;
}

void Button::Click() {
    // A listener may change the scene; copy first.
    std::vector<Listener> calls = listeners_;
    for (const auto& l : calls) {
        if (l.fn) {
            // The id kept at AddListener is looked up before the raw target pointer is used, so a
            // listener whose object has left the scene is passed over.
            l.fn();
        } else if (scene().ById(l.targetObject)) {
            if (!engine().registry().Call(*l.target, l.method, l.arg))
                engine().log().Write("Button: no operation " + l.method);
        }
    }
}

void Button::Register(ComponentRegistry& r) {
    r.AddField("interactable", &Button::interactable);
}

}  // namespace qv

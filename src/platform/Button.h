#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Value.h"

namespace qv {

// A tap target that calls registered operations of other components, as a scene wires it.
class Button : public Component {
    QV_COMPONENT(Button)
  public:
    bool interactable = true;

    // Calls `method` (a registered operation of target's type) with `arg` on click.
    void AddListener(Component& target, std::string method, Arg arg = {});
    void AddListener(std::function<void()> fn);
    // Runs the listeners as a click would.
    void Click();
    // Whether a listener calls this registered operation.
    bool Calls(std::string_view method) const;

    unsigned PointerEvents() const override { return kPointerClick; }
    void OnPointerClick(const PointerEventData&) override;

  private:
    struct Listener {
        std::uint64_t targetObject = 0;
        Component* target = nullptr;
        std::string method;
        Arg arg;
        std::function<void()> fn;
    };
    std::vector<Listener> listeners_;
};

}  // namespace qv

#include "platform/Animator.h"

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"

namespace qv {

void Animator::SetBool(std::string_view name, bool value) {
    for (auto& p : params_)
        if (p.first == name) {
            if (p.second == value) return;
            p.second = value;
            Tell(name, value);
            return;
        }
    params_.emplace_back(std::string(name), value);
    // An unset parameter reads false, so only a new true is a change.
    if (value) Tell(name, value);
}

bool Animator::GetBool(std::string_view name) const {
    for (const auto& p : params_)
        if (p.first == name) return p.second;
    return false;
}

void Animator::Tell(std::string_view name, bool value) {
    // A listener may add components to this object; index, do not iterate.
    const auto& comps = gameObject().components();
    for (std::size_t i = 0; i < comps.size(); ++i)
        if (auto* l = dynamic_cast<AnimatorListener*>(comps[i].get()))
            l->OnAnimatorBool(name, value);
}

void Animator::Register(ComponentRegistry& r) {
    r.AddField<Animator>("parameters", [](const Animator& a) {
        Value::Object params;
        for (const auto& [name, on] : a.parameters()) params.emplace_back(name, Value(on));
        return Value(std::move(params));
    });
}

}  // namespace qv

#include "app/scenario/WidgetFields.h"

#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/ComponentRegistry.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/Slider.h"
#include "platform/Text.h"

namespace qv {

void RegisterWidgetFields(ComponentRegistry& r) {
    r.AddField<Text>("text", [](const Text& t) { return Value(t.text); });
    r.AddField<Text>("enabled", [](const Text& t) { return Value(t.enabled()); });

    r.AddField<Image>("picture", [](const Image& i) { return Value(i.picture); });
    r.AddField<Image>("enabled", [](const Image& i) { return Value(i.enabled()); });
    r.AddField<Image>("color", [](const Image& i) {
        return Value(Value::List{int{i.color.r}, int{i.color.g}, int{i.color.b}, int{i.color.a}});
    });

    r.AddField<Slider>("value", [](const Slider& s) { return Value(s.value()); });
    r.AddField<Slider>("enabled", [](const Slider& s) { return Value(s.enabled()); });

    r.AddField<InputField>("text", [](const InputField& f) { return Value(f.text); });
    r.AddField<InputField>("focused", [](const InputField& f) { return Value(f.focused()); });

    r.AddField<Button>("interactable", [](const Button& b) { return Value(b.interactable); });

    r.AddField<Animator>("parameters", [](const Animator& a) {
        Value::Object params;
        for (const auto& [name, on] : a.parameters()) params.emplace_back(name, Value(on));
        return Value(std::move(params));
    });
}

}  // namespace qv

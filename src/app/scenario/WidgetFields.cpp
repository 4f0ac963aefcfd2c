/*
 * Gives a component registry its reading and driving access to the engine's widgets, by widget
 * type and name. A field is a lambda that turns the widget's current state into a Value when
 * called, so nothing is cached here. An operation takes the widget by reference and, where it
 * needs an argument, tests which type the Arg holds before acting. An argument of another type
 * does nothing and raises no error.
 */
#include "app/scenario/WidgetFields.h"

#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/SlideAnimation.h"

namespace qv {

void RegisterWidgetFields(ComponentRegistry& r) {
    r.AddField<Text>("text", [](const Text& t) { return Value(t.text); });
    r.AddField<Text>("enabled", [](const Text& t) { return Value(t.enabled()); });

    r.AddField<Image>("picture", [](const Image& i) { return Value(i.picture); });
    r.AddField<Image>("enabled", [](const Image& i) { return Value(i.enabled()); });
    r.AddField<Image>("color", [](const Image& i) {
        // Brace initialisation refuses narrowing, so a channel type that might not fit an int
        // would fail to compile here.
        return Value(Value::List{int{i.color.r}, int{i.color.g}, int{i.color.b}, int{i.color.a}});
    });

    r.AddField<Slider>("value", [](const Slider& s) { return Value(s.value()); });
    r.AddField<Slider>("enabled", [](const Slider& s) { return Value(s.enabled()); });

    r.AddField<InputField>("text", [](const InputField& f) { return Value(f.text); });
    r.AddField<InputField>("focused", [](const InputField& f) { return Value(f.focused()); });
    // The caret is widened to a 64-bit integer, the integer type that the operations below read
    // from an Arg.
    r.AddField<InputField>(
        "caret", [](const InputField& f) { return Value(static_cast<std::int64_t>(f.caret())); });
    // Replaces the whole text, as selecting all and typing over it would.
    r.AddMethod<InputField>("SetText", [](InputField& f, const Arg& a) {
        if (const auto* t = std::get_if<std::string>(&a)) f.SetText(*t);
    });

    // Return (a phone keyboard's send key): the editing ends, then the field sends.
    r.AddMethod("Submit", &InputField::Submit);

    r.AddField<Button>("interactable", [](const Button& b) { return Value(b.interactable); });

    r.AddField<Animator>("parameters", [](const Animator& a) {
        // An object of name and bool pairs, in the order the animator's own container yields them.
        Value::Object params;
        for (const auto& [name, on] : a.parameters()) params.emplace_back(name, Value(on));
        return Value(std::move(params));
    });

    r.AddField<ScrollView>("offset", [](const ScrollView& v) { return Value(v.offset()); });
    r.AddField<ScrollView>("maxOffset", [](const ScrollView& v) { return Value(v.maxOffset()); });
    r.AddField<ScrollView>("moving", [](const ScrollView& v) { return Value(v.moving()); });
    // Canvas pixels from the start.
    r.AddMethod<ScrollView>("ScrollTo", [](ScrollView& v, const Arg& a) {
        // Takes whole pixels only: an argument held as text or as a fraction leaves the view where
        // it is.
        if (const auto* px = std::get_if<std::int64_t>(&a)) v.ScrollTo(static_cast<float>(*px));
    });
    // A tile by its path below the content ("Tile 7") or by its index.
    r.AddMethod<ScrollView>("ScrollToChild", [](ScrollView& v, const Arg& a) {
        // A view without content has no tiles to look up, so the call ends before either lookup
        // uses the pointer.
        GameObject* content = v.content();
        if (!content) return;
        GameObject* tile = nullptr;
        if (const auto* path = std::get_if<std::string>(&a)) tile = content->FindPath(*path);
        // An Arg holds one type at a time, so at most one of the two lookups runs and neither can
        // overwrite the other's tile.
        if (const auto* index = std::get_if<std::int64_t>(&a))
            tile = content->GetChild(static_cast<int>(*index));
        // A lookup that finds nothing leaves the view still, and so does a path that leads back to
        // the content itself, which is no tile.
        if (tile && tile != content) v.ScrollToChild(*tile);
    });

    r.AddField<SlideAnimation>("open", [](const SlideAnimation& s) { return Value(s.open()); });
    r.AddField<SlideAnimation>("shown", [](const SlideAnimation& s) { return Value(s.shown()); });
    r.AddField<SlideAnimation>("sliding",
                               [](const SlideAnimation& s) { return Value(s.sliding()); });
}

}  // namespace qv

#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "platform/Pointer.h"
#include "platform/Value.h"

namespace qv {

class Component;
class GameObject;
class Image;
class InputField;
class Slider;
class Text;
struct Template;

// How tools read the references a component holds, the way a player would see them. An unset
// reference reads null.
// A text label or an input field: its text.
Value TextValue(const Text* text);
Value TextValue(const InputField* field);
// A slider: its value.
Value SliderValue(const Slider* slider);
// An image: {"picture": name, "enabled": bool, "active": bool}, active meaning its object is
// shown in the scene.
Value ImageValue(const Image* image);
// A scene object: {"name": name, "active": bool}, active meaning shown in the scene (itself and
// every parent active).
Value ObjectValue(const GameObject* object);
// A scene object that shows a picture: ObjectValue and {"picture": name}.
Value ObjectImageValue(const GameObject* object);
// Another component: the object it sits on, as ObjectValue.
Value ComponentValue(const Component* component);
// An object template: its name.
Value TemplateValue(const Template* t);
// A pointer event: {"position": [x, y], "pressPosition": [x, y], "dragging": bool}.
Value PointerValue(const PointerEventData& e);

Value ObjectList(const std::vector<GameObject*>& objects);
template <class T>
Value ListValue(const std::vector<T>& values) {
    Value::List out;
    out.reserve(values.size());
    for (const T& v : values) out.emplace_back(v);
    return out;
}

// The reader a member's type fixes, for ComponentRegistry::AddField. A game record adds its
// own FieldValue overload beside the record (found by argument-dependent lookup); a type with
// none does not compile, so nothing reads by accident as a flag or an address.
template <class M>
requires(std::is_arithmetic_v<M> || std::is_same_v<M, std::string>) Value
    FieldValue(const M& plain) {
    return Value(plain);
}
inline Value FieldValue(const Text* text) {
    return TextValue(text);
}
inline Value FieldValue(const InputField* field) {
    return TextValue(field);
}
inline Value FieldValue(const Slider* slider) {
    return SliderValue(slider);
}
inline Value FieldValue(const Image* image) {
    return ImageValue(image);
}
inline Value FieldValue(const GameObject* object) {
    return ObjectValue(object);
}
inline Value FieldValue(const Template* t) {
    return TemplateValue(t);
}
// Any other component, reached through its base (the pointee must be a complete type here).
inline Value FieldValue(const Component* component) {
    return ComponentValue(component);
}
inline Value FieldValue(const PointerEventData& e) {
    return PointerValue(e);
}
template <class E>
Value FieldValue(const std::vector<E>& values) {
    Value::List out;
    out.reserve(values.size());
    for (const E& v : values) out.push_back(FieldValue(v));
    return out;
}

}  // namespace qv

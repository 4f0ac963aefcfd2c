/*
 * Turns what a component refers to into plain Values: a text, a number, a name or a small keyed
 * object. The pointer readers test for null first and answer a null Value, so an unset reference
 * differs from an empty text. ComponentValue and ObjectList go through ObjectValue and share its
 * shape.
 */
#include "platform/FieldValues.h"

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/Text.h"

namespace qv {

Value TextValue(const Text* text) {
    return text ? Value(text->text) : Value(nullptr);
}

Value TextValue(const InputField* field) {
    return field ? Value(field->text) : Value(nullptr);
}

Value SliderValue(const Slider* slider) {
    return slider ? Value(slider->value()) : Value(nullptr);
}

Value ImageValue(const Image* image) {
    if (!image) return nullptr;
    // One flag comes from the image itself, the other from its object and that object's parents.
    return Value::Object{{"picture", Value(image->picture)},
                         {"enabled", Value(image->enabled())},
                         {"active", Value(image->gameObject().activeInHierarchy())}};
}

Value ObjectValue(const GameObject* object) {
    if (!object) return nullptr;
    return Value::Object{{"name", Value(object->name())},
                         {"active", Value(object->activeInHierarchy())}};
}

Value ObjectImageValue(const GameObject* object) {
    if (!object) return nullptr;
    const Image* image = object->GetComponent<Image>();
    // Without an Image the picture key stays and holds null, while a null object gives no keys at
    // all.
    return Value::Object{{"name", Value(object->name())},
                         {"active", Value(object->activeInHierarchy())},
                         {"picture", image ? Value(image->picture) : Value(nullptr)}};
}

Value ComponentValue(const Component* component) {
    // Two components on the same object read alike, as only the object is reported.
    return component ? ObjectValue(&component->gameObject()) : Value(nullptr);
}

Value TemplateValue(const Template* t) {
    return t ? Value(t->name) : Value(nullptr);
}

Value PointerValue(const PointerEventData& e) {
    auto point = [](Vec2 p) { return Value(Value::List{Value(p.x), Value(p.y)}); };
    return Value::Object{{"position", point(e.position)},
                         {"pressPosition", point(e.pressPosition)},
                         {"dragging", Value(e.dragging)}};
}

Value ObjectList(const std::vector<GameObject*>& objects) {
    Value::List out;
    out.reserve(objects.size());
    // A null entry keeps its place, so indices match the source: {a, null, b} gives three values.
    for (const GameObject* o : objects) out.push_back(ObjectValue(o));
    return out;
}

}  // namespace qv

#pragma once

namespace qv {

class ComponentRegistry;

// Readable fields of the engine's widgets, so scenarios can check what a player sees:
// Text: text, enabled; Image: picture, enabled, color ([r, g, b, a]); Slider: value, enabled;
// InputField: text, focused; Button: interactable; Animator: parameters ({name: bool}).
void RegisterWidgetFields(ComponentRegistry& registry);

}  // namespace qv

#pragma once

namespace qv {

class ComponentRegistry;

// Readable fields of the engine's widgets, so scenarios can check what a player sees:
// Text: text, enabled; Image: picture, enabled, color ([r, g, b, a]); Slider: value, enabled;
// InputField: text, focused, caret and the operation SetText; Button: interactable; Animator:
// parameters ({name: bool}); ScrollView: offset, maxOffset, moving, and the operations ScrollTo
// (pixels) and ScrollToChild (a tile's path below the content, or its index); SlideAnimation: open,
// shown (0 beyond the edge to 1 at rest), sliding.
void RegisterWidgetFields(ComponentRegistry& registry);

}  // namespace qv

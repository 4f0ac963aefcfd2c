/*
 * Lays children out in a fixed grid by overwriting their rects on each Arrange, so positions set
 * by hand don't last.
 */
#include "platform/GridLayout.h"

#include <algorithm>

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"

namespace qv {

void GridLayout::Arrange() {
    GameObject& self = gameObject();
    // At least one column, since the count divides below.
    const int cols = std::max(1, columns);
    Rect area = self.WorldRect();
    float usedWidth = cols * cellSize.x + (cols - 1) * spacing.x;
    // By default three columns use 500 pixels, so a 1080-wide area starts at 290; padding.x then
    // has no effect.
    float left = centre ? (area.w - usedWidth) * 0.5f : padding.x;
    int index = 0;
    for (const auto& child : self.children()) {
        // Skipped children leave no gap, as `index` counts placed ones only.
        if (child->destroyed() || !child->activeSelf()) continue;
        int col = index % cols;
        int row = index / cols;
        child->rect.stretch = false;
        child->rect.anchor = {0.0f, 0.0f};
        child->rect.pivot = {0.0f, 0.0f};
        child->rect.size = cellSize;
        child->rect.position = {left + col * (cellSize.x + spacing.x),
                                padding.y + row * (cellSize.y + spacing.y)};
        ++index;
    }
}

// Nothing to read: tools see it through its object.
void GridLayout::Register(ComponentRegistry&) {}

}  // namespace qv

#pragma once

#include "platform/Math.h"

namespace qv {

class GameObject;

enum PointerEvent : unsigned {
    kPointerDown = 1u << 0,
    kPointerUp = 1u << 1,
    kPointerEnter = 1u << 2,
    kPointerExit = 1u << 3,
    kPointerDrag = 1u << 4,
    kPointerEndDrag = 1u << 5,
    kPointerClick = 1u << 6,
};

// What a pointer handler is told; positions are canvas pixels.
struct PointerEventData {
    Vec2 position;
    Vec2 pressPosition;
    GameObject* pointerEnter = nullptr;  // object under the pointer (the hit)
    GameObject* pointerPress = nullptr;  // object that took the press
    bool dragging = false;
};

}  // namespace qv

#pragma once

#include <string>

#include "platform/Math.h"
#include "platform/Text.h"
#include "scenes/game/GameLayout.h"

namespace qv {
class Button;
class Component;
class GameObject;
class Image;
class Scene;
class TriggerZone;
}  // namespace qv

// Small helpers every game-scene builder uses to make objects the way a scene file would.
namespace qv::game {

// An object whose rectangle is given from the parent's top-left corner.
GameObject* Box(Scene& scene, std::string name, Rect r, GameObject* parent = nullptr);

// The whole layout, 1080 x 1920; on a taller screen it reaches the screen's top and bottom
// edges (backdrops, covers, dimmed screens), its children keeping their laid-out places.
GameObject* WholeScreen(Scene& scene, std::string name, GameObject* parent = nullptr);

// An object inside a unit-scaled parent: position and size in the parent's units.
GameObject* UnitBox(Scene& scene, std::string name, Vec2 position, Vec2 size, GameObject& parent,
                    Vec2 pivot = {0.0f, 0.0f});

// A child stretched over its parent, `inset` pixels in from each edge.
GameObject* Fill(GameObject& parent, std::string name, float inset);

// A child held at a corner (or edge) of its parent: `anchor` is both the parent's point and
// the child's own, `offset` moves it inwards from there.
GameObject* Corner(GameObject& parent, std::string name, Vec2 anchor, Vec2 offset, Vec2 size);

// A trigger zone that meets only zones of its own layer.
TriggerZone* Zone(GameObject& o, unsigned layer, Vec2 size = {0.0f, 0.0f});

Text* Label(GameObject& o, std::string text, float size, TextAlign align = TextAlign::Centre,
            Color colour = kWhite);

// A button on `o`, taking touches in at least kMinTouch round its centre.
Button* Tappable(GameObject& o);

Image* Panel(GameObject& o, Color c, bool raycast = false, std::string shape = {});

// A rounded control with a caption that calls `operation` on `target` when tapped.
GameObject* Control(Scene& scene, std::string name, Rect r, GameObject* parent, Color colour,
                    std::string caption, float captionSize, Component& target,
                    const char* operation, Color captionColour = kWhite);

}  // namespace qv::game

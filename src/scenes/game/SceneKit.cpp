/*
 * Creates scene objects and gives them their rectangles, pictures, texts, buttons and trigger
 * zones, so a builder can lay out a screen in a few calls. Box, WholeScreen and UnitBox create
 * through the scene, while Fill and Corner hang a child on an existing object. Label, Panel,
 * Tappable and Zone each add one component and return it for further wiring, and Control chains
 * several of these into a finished button.
 */
#include "scenes/game/SceneKit.h"

#include <utility>

#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/TriggerZone.h"

namespace qv::game {

GameObject* Box(Scene& scene, std::string name, Rect r, GameObject* parent) {
    GameObject* o = scene.CreateObject(std::move(name), parent);
    o->rect.anchor = {0.0f, 0.0f};
    o->rect.pivot = {0.0f, 0.0f};
    o->rect.position = {r.x, r.y};
    o->rect.size = {r.w, r.h};
    return o;
}

GameObject* WholeScreen(Scene& scene, std::string name, GameObject* parent) {
    GameObject* o = Box(scene, std::move(name), {0, 0, 1080, 1920}, parent);
    o->rect.reachTop = true;
    o->rect.reachBottom = true;
    return o;
}

Button* Tappable(GameObject& o) {
    o.rect.minTouch = kMinTouch;
    return o.AddComponent<Button>();
}

GameObject* UnitBox(Scene& scene, std::string name, Vec2 position, Vec2 size, GameObject& parent,
                    Vec2 pivot) {
    GameObject* o = scene.CreateObject(std::move(name), &parent);
    o->rect.anchor = {0.0f, 0.0f};
    o->rect.pivot = pivot;
    o->rect.position = position;
    o->rect.size = size;
    return o;
}

// The rectangle is tied to the parent's: an inset of 8 in a 56-pixel coin leaves a 40-pixel face.
GameObject* Fill(GameObject& parent, std::string name, float inset) {
    GameObject* o = parent.AddChild(std::move(name));
    o->rect.stretch = true;
    o->rect.inset = inset;
    return o;
}

// The offset is signed, so inwards from a right edge is negative: anchor {1, 0} with offset {-22,
// 18} puts the child's top-right corner 22 left of the parent's and 18 below it.
GameObject* Corner(GameObject& parent, std::string name, Vec2 anchor, Vec2 offset, Vec2 size) {
    GameObject* o = parent.AddChild(std::move(name));
    o->rect.anchor = anchor;
    o->rect.pivot = anchor;
    o->rect.position = offset;
    o->rect.size = size;
    return o;
}

TriggerZone* Zone(GameObject& o, unsigned layer, Vec2 size) {
    auto* zone = o.AddComponent<TriggerZone>(size);
    zone->layer = layer;
    zone->mask = layer;
    return zone;
}

Text* Label(GameObject& o, std::string text, float size, TextAlign align, Color colour) {
    Text* t = o.AddComponent<Text>(std::move(text), size);
    t->align = align;
    t->color = colour;
    return t;
}

Image* Panel(GameObject& o, Color c, bool raycast, std::string shape) {
    Image* img = o.AddComponent<Image>(std::move(shape), c);
    img->raycastTarget = raycast;
    return img;
}

GameObject* Control(Scene& scene, std::string name, Rect r, GameObject* parent, Color colour,
                    std::string caption, float captionSize, Component& target,
                    const char* operation, Color captionColour) {
    GameObject* o = Box(scene, std::move(name), r, parent);
    Panel(*o, colour, true, kRoundLarge);
    Tappable(*o)->AddListener(target, operation);
    // BuildSettingsPanel finds this text through the child's name "Label", so the name has to stay
    // as it is.
    Label(*Fill(*o, "Label", 0.0f), std::move(caption), captionSize, TextAlign::Centre,
          captionColour);
    return o;
}

}  // namespace qv::game

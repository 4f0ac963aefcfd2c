#pragma once

namespace qv {
class GameObject;
class Scene;
class ShopController;
}  // namespace qv

namespace qv::game {

struct GameParts;

// The upgrade applier, on a root object tagged "ShopController", wired to the board and to
// the track's backgrounds and start and finish lines. Needs BuildTrack and BuildBoard; sets
// shopController.
ShopController* BuildShopController(Scene& scene, GameParts& parts);

// The shop button's free-item badge, hidden until the free-item advert is ready. Becomes the
// upgrade applier's freeItemIcon when that is already built.
GameObject* BuildFreeItemBadge(Scene& scene, GameObject& shopButton);

}  // namespace qv::game

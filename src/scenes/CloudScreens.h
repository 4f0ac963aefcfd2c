#pragma once

namespace qv {

class CodeRedeem;
class ConflictChoice;
class GameObject;
class Scene;

// The choice between this device's game and one coming from elsewhere, over everything
// built before it; both scenes have it. Its component applies a restore staged by the scene
// before, so it is made early and its panel later.
ConflictChoice* AddConflictChoice(Scene& scene);
void BuildConflictPanel(Scene& scene, ConflictChoice& choice);

// "I have a code" on the registration screen (a control in `part`, shown with it) and the
// screen it opens: a transfer code or a save code, the nickname, and restore.
CodeRedeem* BuildCodeScreen(Scene& scene, GameObject& part, ConflictChoice& choice);

}  // namespace qv

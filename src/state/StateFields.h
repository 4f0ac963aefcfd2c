#pragma once

namespace qv {

class ComponentRegistry;

// Readable fields and operations of the game-state components, each beside its class.
void RegisterConstants(ComponentRegistry& registry);
// ItemDataBase and ItemUpgDataBase.
void RegisterItemDataBase(ComponentRegistry& registry);

}  // namespace qv

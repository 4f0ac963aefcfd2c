#pragma once

namespace qv {

class ComponentRegistry;

// Readable fields and operations of the board's components, each beside its class.
void RegisterInventory(ComponentRegistry& registry);
void RegisterInventorySlot(ComponentRegistry& registry);
void RegisterDropItem(ComponentRegistry& registry);

}  // namespace qv

#pragma once

namespace qv {

class ComponentRegistry;

// Readable fields and operations of the shop's components, each beside its class.
void RegisterShopController(ComponentRegistry& registry);
void RegisterShopSlot(ComponentRegistry& registry);
void RegisterShopShelves(ComponentRegistry& registry);
void RegisterBuyFastItem(ComponentRegistry& registry);

}  // namespace qv

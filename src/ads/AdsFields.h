#pragma once

namespace qv {

class ComponentRegistry;

// Readable fields and operations of the advert components, each beside its class.
void RegisterAdsManager(ComponentRegistry& registry);
void RegisterGoogleVideoReklam(ComponentRegistry& registry);
void RegisterRewardOffers(ComponentRegistry& registry);

}  // namespace qv

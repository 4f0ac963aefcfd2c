#pragma once

namespace qv {

class ComponentRegistry;

// Readable fields and operations of the track and money components, each beside its class.
void RegisterRun(ComponentRegistry& registry);
void RegisterItemAI(ComponentRegistry& registry);
void RegisterItemValue(ComponentRegistry& registry);
void RegisterMoneySystem(ComponentRegistry& registry);
void RegisterHighScore(ComponentRegistry& registry);
void RegisterLevelSystem(ComponentRegistry& registry);
void RegisterLoadingScreen(ComponentRegistry& registry);
void RegisterAnimationSeq(ComponentRegistry& registry);
void RegisterGift(ComponentRegistry& registry);
void RegisterMoneyGiftMenu(ComponentRegistry& registry);
void RegisterDataInGame(ComponentRegistry& registry);

}  // namespace qv

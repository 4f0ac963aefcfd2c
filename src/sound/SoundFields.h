#pragma once

namespace qv {

class ComponentRegistry;

// Readable fields and operations of the sound components, beside their classes.
void RegisterSoundCues(ComponentRegistry& registry);
void RegisterSoundSettings(ComponentRegistry& registry);

}  // namespace qv

#pragma once

namespace qv {

class ComponentRegistry;

// Readable fields and operations of the guide's components, beside their classes.
void RegisterTutorial(ComponentRegistry& registry);
void RegisterBinHint(ComponentRegistry& registry);

}  // namespace qv

/*
 * Maps type names to their operations and readable fields, filling each entry on first use. Types
 * enlist in a static list before main, AddEveryType copies that list into types_ as pending
 * registrations, and Find runs a pending one when its type is first looked up. Call, Read,
 * HasMethod and FieldNames all go through Find, so they see a complete entry.
 */
#include "platform/ComponentRegistry.h"

#include <algorithm>
#include <utility>

#include "platform/Component.h"

namespace qv {
namespace {

struct Enlisted {
    // A view, not a copy: the text must outlive the list, as the literal behind kType does.
    std::string_view type;
    ComponentRegistry::Registration registerType;
};

// Filled before main, from the types' own headers; read-only afterwards.
std::vector<Enlisted>& EnlistedTypes() {
    // A local static is built on first call, so enlisting works whichever source file's
    // initialisers run first.
    static std::vector<Enlisted> types;
    return types;
}

}  // namespace

bool EnlistComponentType(std::string_view type, ComponentRegistry::Registration registerType) {
    EnlistedTypes().push_back({type, registerType});
    return true;
}

void ComponentRegistry::AddEveryType() {
    for (const Enlisted& e : EnlistedTypes()) Add(e.type, e.registerType);
}

std::vector<std::string> ComponentRegistry::NameClashes() {
    std::vector<std::string> clashes;
    const std::vector<Enlisted>& all = EnlistedTypes();
    // Compares each pair once, so a name enlisted three times is listed three times.
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            if (all[i].type == all[j].type) clashes.emplace_back(all[i].type);
    return clashes;
}

void ComponentRegistry::Add(std::string_view type, Registration registerType) {
    types_[std::string(type)].pending = registerType;
}

const ComponentRegistry::Type* ComponentRegistry::Find(std::string_view type) const {
    auto it = types_.find(std::string(type));
    if (it == types_.end()) return nullptr;
    // A map's elements stay where they are as it grows, so `t` holds while it registers.
    Type* t = &it->second;
    // pending is cleared before the call, so a lookup of the same type during registration does
    // not start it again. This writes to types_ even from const methods, so two threads must not
    // look types up at once.
    if (const Registration registerType = std::exchange(t->pending, nullptr))
        registerType(const_cast<ComponentRegistry&>(*this));
    return t;
}

bool ComponentRegistry::HasMethod(std::string_view type, std::string_view name) const {
    const Type* t = Find(type);
    return t && t->methods.count(std::string(name)) > 0;
}

bool ComponentRegistry::Call(Component& c, std::string_view name, const Arg& arg) const {
    // Looks up by the component's own reported type, which is what makes the static_cast inside
    // the stored wrappers valid.
    const Type* t = Find(c.TypeNameOf());
    if (!t) return false;
    auto it = t->methods.find(std::string(name));
    if (it == t->methods.end()) return false;
    it->second(c, arg);
    return true;
}

bool ComponentRegistry::Read(const Component& c, std::string_view name, Value& out) const {
    const Type* t = Find(c.TypeNameOf());
    if (!t) return false;
    auto it = t->fields.find(std::string(name));
    if (it == t->fields.end()) return false;
    out = it->second(c);
    return true;
}

std::vector<std::string> ComponentRegistry::FieldNames(std::string_view type) const {
    std::vector<std::string> names;
    if (const Type* t = Find(type))
        for (const auto& [name, reader] : t->fields) names.push_back(name);
    // The map has no fixed order; sorting gives the same list on every run and library.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace qv

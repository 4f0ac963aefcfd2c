#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/FieldValues.h"
#include "platform/Value.h"

namespace qv {

class Component;

// Public operations and readable fields of component types, by name. Scene buttons and the
// scenario runner call operations through it; tools read fields through it.
class ComponentRegistry {
  public:
    using Method = std::function<void(Component&, const Arg&)>;
    using Field = std::function<Value(const Component&)>;

    using Registration = void (*)(ComponentRegistry&);

    // Every component type this program holds (each enlists itself through QV_COMPONENT):
    // known from here on, with the fields and operations it registers.
    void AddEveryType();
    // Type names that two different classes enlisted: a registry would mix their fields.
    static std::vector<std::string> NameClashes();

    // One type by hand, for a registry that should know only a few.
    template <class T>
    void AddComponent() {
        Add(T::kType, &T::Register);
    }

    template <class T>
    void AddMethod(std::string_view name, std::function<void(T&, const Arg&)> fn) {
        types_[std::string(T::kType)].methods[std::string(name)] =
            [fn = std::move(fn)](Component& c, const Arg& a) { fn(static_cast<T&>(c), a); };
    }
    // An operation without argument.
    template <class T>
    void AddMethod(std::string_view name, void (T::*fn)()) {
        AddMethod<T>(name, [fn](T& c, const Arg&) { (c.*fn)(); });
    }
    // An operation taking one integer.
    template <class T>
    void AddMethod(std::string_view name, void (T::*fn)(int)) {
        AddMethod<T>(name, [fn](T& c, const Arg& a) {
            const auto* i = std::get_if<std::int64_t>(&a);
            (c.*fn)(i ? static_cast<int>(*i) : 0);
        });
    }
    template <class T>
    void AddField(std::string_view name, std::function<Value(const T&)> fn) {
        types_[std::string(T::kType)].fields[std::string(name)] =
            [fn = std::move(fn)](const Component& c) { return fn(static_cast<const T&>(c)); };
    }

    // A member read the way its type fixes (platform/FieldValues.h): a number, a flag or a
    // text as it is, a text label or an input field as its text, an image as {picture,
    // enabled, active}, an object as {name, active}, another component as its object, a
    // template as its name, a list element by element. Owner is the registered type; it is
    // named only for a member declared in a base class.
    template <class Owner = void, class C, class M>
    void AddField(std::string_view name, M C::*member) {
        static_assert(!std::is_function_v<M>, "an operation is added with AddMethod");
        using T = std::conditional_t<std::is_void_v<Owner>, C, Owner>;
        static_assert(std::is_base_of_v<C, T>, "the member is not the owner's");
        AddField<T>(name, std::function<Value(const T&)>(
                              [member](const T& c) { return FieldValue(c.*member); }));
    }
    // A class-wide member, read as an instance member would be.
    template <class T, class M>
    void AddField(std::string_view name, const M* shared) {
        AddField<T>(name, std::function<Value(const T&)>(
                              [shared](const T&) { return FieldValue(*shared); }));
    }

    bool HasMethod(std::string_view type, std::string_view name) const;
    // False when the type or operation is unknown.
    bool Call(Component& c, std::string_view name, const Arg& arg) const;
    // False when the type or field is unknown.
    bool Read(const Component& c, std::string_view name, Value& out) const;
    // The type's readable fields, sorted; empty when the type is unknown.
    std::vector<std::string> FieldNames(std::string_view type) const;
    bool Knows(std::string_view type) const { return Find(type) != nullptr; }

  private:
    void Add(std::string_view type, Registration registerType);

    struct Type {
        std::unordered_map<std::string, Method> methods;
        std::unordered_map<std::string, Field> fields;
        // Its fields and operations are registered when the type is first looked up: a game
        // knows a hundred types and a start touches few of them.
        Registration pending = nullptr;
    };
    const Type* Find(std::string_view type) const;
    mutable std::unordered_map<std::string, Type> types_;
};

}  // namespace qv

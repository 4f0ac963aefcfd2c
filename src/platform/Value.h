#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace qv {

// A plain value read from a component by tools (the scenario runner, tests):
// null, bool, integer, number, text, list or object (ordered members).
struct Value {
    using List = std::vector<Value>;
    using Object = std::vector<std::pair<std::string, Value>>;
    std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, List, Object> v;

    Value() : v(nullptr) {}
    Value(std::nullptr_t) : v(nullptr) {}
    Value(bool b) : v(b) {}
    Value(int i) : v(static_cast<std::int64_t>(i)) {}
    Value(std::int64_t i) : v(i) {}
    Value(float f) : v(static_cast<double>(f)) {}
    Value(double d) : v(d) {}
    Value(const char* s) : v(std::string(s)) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(List l) : v(std::move(l)) {}
    Value(Object o) : v(std::move(o)) {}

    friend bool operator==(const Value&, const Value&) = default;
};

// The argument of a registered operation: none, an integer or a text.
using Arg = std::variant<std::monostate, std::int64_t, std::string>;

}  // namespace qv

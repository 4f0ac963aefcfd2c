/*
 * Turns component fields and store values into JSON for printing, and decides whether such values
 * meet a scenario's expectations. ToJson walks a value and DumpLine prints the result. Matches
 * walks an expectation beside the actual JSON, trying text patterns first and leaving numbers to
 * NumbersMatch. StoreValueMatches works on the store's own variant instead, because there an int
 * and a float of equal value must stay different. The functions share no state.
 */
#include "app/scenario/JsonValue.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <variant>

namespace qv {

Json FloatJson(float f) {
    if (!std::isfinite(f)) return nullptr;
    // One byte is held back from to_chars, which writes no terminator, so that strtod gets a
    // closed string.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf - 1, f);
    *r.ptr = '\0';
    // The shortest float digits, read as a double, print back as the same digits.
    return Json(std::strtod(buf, nullptr));
}

Json ToJson(const Value& v) {
    struct Visit {
        Json operator()(std::nullptr_t) const { return nullptr; }
        Json operator()(bool b) const { return b; }
        Json operator()(std::int64_t i) const { return i; }
        Json operator()(double d) const {
            // The range test comes before the cast because converting a double beyond float's
            // range is undefined. A field of 0.1f arrives as 0.10000000149011612, survives the
            // round trip and prints as 0.1; the double 0.1 does not survive it and is kept as it
            // is.
            if (std::isfinite(d) && std::abs(d) <= std::numeric_limits<float>::max() &&
                static_cast<double>(static_cast<float>(d)) == d)
                return FloatJson(static_cast<float>(d));
            if (!std::isfinite(d)) return nullptr;
            return d;
        }
        Json operator()(const std::string& s) const { return s; }
        Json operator()(const Value::List& list) const {
            Json out = Json::array();
            for (const Value& e : list) out.push_back(ToJson(e));
            return out;
        }
        Json operator()(const Value::Object& obj) const {
            Json out = Json::object();
            for (const auto& [k, e] : obj) out[k] = ToJson(e);
            return out;
        }
    };
    return std::visit(Visit{}, v.v);
}

Json ToJson(const PrefStore::Value& v) {
    if (const auto* i = std::get_if<int32_t>(&v)) return *i;
    if (const auto* f = std::get_if<float>(&v)) return FloatJson(*f);
    return std::get<std::string>(v);
}

std::string DumpLine(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

bool IsWhole(const Json& j) {
    return j.is_number_integer();
}

// Both sides must already be numbers. Two whole numbers get no tolerance; a fraction on either
// side brings it in, so 1 matches 1.00005 but not 1.001.
bool NumbersMatch(const Json& e, const Json& a) {
    if (IsWhole(e) && IsWhole(a)) {
        // Compared exactly: large ids must not pass for their neighbours.
        if (e.is_number_unsigned() || a.is_number_unsigned()) {
            if (e.is_number_unsigned() && a.is_number_unsigned())
                return e.get<std::uint64_t>() == a.get<std::uint64_t>();
            // The parser stores non-negative integers as unsigned, while field values arrive
            // signed, so a plain 5 against 5 comes here. The sign is tested before the cast, or -1
            // would equal 18446744073709551615.
            const Json& s = e.is_number_unsigned() ? a : e;
            const Json& u = e.is_number_unsigned() ? e : a;
            return s.get<std::int64_t>() >= 0 &&
                   static_cast<std::uint64_t>(s.get<std::int64_t>()) == u.get<std::uint64_t>();
        }
        return e.get<std::int64_t>() == a.get<std::int64_t>();
    }
    return std::abs(e.get<double>() - a.get<double>()) <= kMatchTolerance;
}

}  // namespace

// An empty result means that the expectation is no pattern and the caller must compare in another
// way; false means that a pattern was given and not met.
std::optional<bool> TextMatches(const Json& expected, const Json& actual) {
    if (!IsTextPattern(expected)) return std::nullopt;
    if (!actual.is_string()) return false;
    const std::string a = actual.get<std::string>();
    if (expected.contains("startsWith"))
        return a.starts_with(expected["startsWith"].get<std::string>());
    return a.find(expected["contains"].get<std::string>()) != std::string::npos;
}

bool IsTextPattern(const Json& j) {
    if (!j.is_object() || j.size() != 1) return false;
    const auto it = j.begin();
    return (it.key() == "startsWith" || it.key() == "contains") && it->is_string();
}

bool Matches(const Json& expected, const Json& actual) {
    // This must precede the object branch, since a pattern is itself an object and would otherwise
    // be compared member by member.
    if (auto text = TextMatches(expected, actual)) return *text;
    if (expected.is_object()) {
        if (!actual.is_object()) return false;
        for (const auto& [key, want] : expected.items()) {
            auto it = actual.find(key);
            // A member that is absent fails even when null is expected for it.
            if (it == actual.end() || !Matches(want, *it)) return false;
        }
        return true;
    }
    if (expected.is_array()) {
        if (!actual.is_array() || actual.size() != expected.size()) return false;
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (!Matches(expected[i], actual[i])) return false;
        return true;
    }
    if (expected.is_number()) return actual.is_number() && NumbersMatch(expected, actual);
    return expected == actual;
}

bool StoreValueMatches(const Json& expected, const std::optional<PrefStore::Value>& actual) {
    if (expected.is_null()) return !actual.has_value();
    if (!actual) return false;
    if (IsTextPattern(expected)) {
        const auto* s = std::get_if<std::string>(&*actual);
        return s && *TextMatches(expected, Json(*s));
    }
    if (expected.is_string()) {
        const auto* s = std::get_if<std::string>(&*actual);
        return s && *s == expected.get<std::string>();
    }
    if (expected.is_number_integer()) {
        const auto* i = std::get_if<int32_t>(&*actual);
        if (!i) return false;
        // Without the sign test a stored -1 would be widened to 18446744073709551615 and could
        // match that number.
        if (expected.is_number_unsigned())
            return *i >= 0 && static_cast<std::uint64_t>(*i) == expected.get<std::uint64_t>();
        return *i == expected.get<std::int64_t>();
    }
    if (expected.is_number_float()) {
        const auto* f = std::get_if<float>(&*actual);
        if (!f) return false;
        // The store holds 32-bit floats: compare with the float the expected value would be.
        double want = expected.get<double>();
        // An expected 16777217.0 becomes 16777216, the nearest float, and so matches a store that
        // could hold nothing closer. Values outside float's range skip the cast, which would be
        // undefined for them.
        if (std::abs(want) <= std::numeric_limits<float>::max())
            want = static_cast<double>(static_cast<float>(want));
        return std::abs(static_cast<double>(*f) - want) <= kMatchTolerance;
    }
    return false;
}

}  // namespace qv

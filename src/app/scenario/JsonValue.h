#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/PrefStore.h"
#include "platform/Value.h"

namespace qv {

// Members keep the order they were written in, so dumps read like the tree they show.
using Json = nlohmann::ordered_json;

// Numbers that stand for the same thing match within this distance.
inline constexpr double kMatchTolerance = 1e-4;

// A float as the shortest decimal that reads back as the same float (0.1f is 0.1, not
// 0.10000000149011612); always written with a fraction or an exponent. Null when not finite,
// since JSON has no word for it.
Json FloatJson(float f);
// A component field's value. Doubles that are exact floats are written as FloatJson does.
Json ToJson(const Value& v);
// A store value: int, float or string.
Json ToJson(const PrefStore::Value& v);
// One line of JSON. Texts that are not valid UTF-8 get replacement characters instead of
// stopping the run.
std::string DumpLine(const Json& j);

// Whether `actual` holds what `expected` asks for: an object matches when each member it gives
// matches (others are ignored), lists match element by element and have the same length,
// numbers match across int and float within kMatchTolerance, everything else is equal.
bool Matches(const Json& expected, const Json& actual);
// {"startsWith": TEXT} or {"contains": TEXT}: a pattern a text value meets, in place of the
// whole text.
bool IsTextPattern(const Json& j);
std::optional<bool> TextMatches(const Json& expected, const Json& actual);
// Whether a store key holds the type and value `expected` gives: a string, an integer, a
// float (within kMatchTolerance of the expected value as a float), or null for a missing key.
bool StoreValueMatches(const Json& expected, const std::optional<PrefStore::Value>& actual);

}  // namespace qv

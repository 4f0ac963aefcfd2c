/*
 * Parses JSON text into Json values and reduces values to the form that gets stored. The parser
 * drives BodyBuilder event by event: scalars and new containers are attached to the innermost open
 * container, which sits on top of a stack, until the finished tree is in root. Parse runs it with
 * the checks on and reports failures in its result, while ParseStored runs it in trusted mode and
 * throws.
 */
#include "JsonBody.h"

#include <memory>
#include <stdexcept>
#include <unordered_set>
#include <utility>
#include <vector>

#include "PathRules.h"

namespace qv::db {

namespace {

using ObjectBase = std::vector<std::pair<const std::string, Json>>;

// Builds the value itself so that depth, keys and duplicates are checked as they arrive and a
// bad body stops the parse at once.
class BodyBuilder : public nlohmann::json_sax<Json> {
  public:
    // Trusted text skips the name rules and the duplicate check.
    explicit BodyBuilder(bool trusted = false) : trusted_(trusted) {}

    Json root;
    std::string error;

    bool null() override { return Push(Json(nullptr)); }
    bool boolean(bool v) override { return Push(Json(v)); }
    bool number_integer(number_integer_t v) override { return Push(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Push(Json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return Push(Json(v)); }
    bool string(string_t& v) override { return Push(Json(std::move(v))); }
    bool binary(binary_t&) override { return Fail("binary values are not JSON"); }

    bool start_object(std::size_t) override { return Open(Json::object()); }
    bool start_array(std::size_t) override { return Open(Json::array()); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    // Only parks the key: the parser reports the value next, and Add takes pendingKey along with
    // it.
    bool key(string_t& k) override {
        if (trusted_) {
            stack_.back().pendingKey = std::move(k);
            return true;
        }
        if (auto why = PathRules::CheckName(k); !why.empty()) return Fail("a key is " + why);
        Frame& top = stack_.back();
        if (!top.keys->insert(k).second) return Fail("the key \"" + k + "\" appears twice");
        top.pendingKey = std::move(k);
        return true;
    }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        if (error.empty()) {
            std::string what = ex.what();
            // The library's message names the byte; keep only its own explanation.
            if (const auto colon = what.rfind(": "); colon != std::string::npos)
                what = what.substr(colon + 2);
            error = "invalid JSON at byte " + std::to_string(position) + ": " + what;
        }
        return false;
    }

  private:
    // One open container. The pointer leads into the parent's storage and stays valid because only
    // the top container grows: the parent gets no further element, and so cannot reallocate, until
    // this frame is popped.
    struct Frame {
        Json* container;
        // Null for arrays and in trusted mode, where key() never touches it.
        std::unique_ptr<std::unordered_set<std::string>> keys;
        std::string pendingKey;
    };
    std::vector<Frame> stack_;
    bool trusted_;

    bool Fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }

    bool Push(Json v) {
        Add(std::move(v));
        return true;
    }

    Json* Add(Json v) {
        if (stack_.empty()) {
            root = std::move(v);
            return &root;
        }
        Frame& top = stack_.back();
        if (top.container->is_array()) {
            top.container->get_ref<Json::array_t&>().push_back(std::move(v));
            return &top.container->get_ref<Json::array_t&>().back();
        }
        // Keys were checked for duplicates, so the member goes straight to the end.
        auto& members = static_cast<ObjectBase&>(top.container->get_ref<Json::object_t&>());
        // Appending through the vector base avoids the linear key search of ordered_map's own
        // emplace, which would make big objects quadratic.
        members.emplace_back(std::move(top.pendingKey), std::move(v));
        return &members.back().second;
    }

    // The stack counts the containers already open, so 32 nested arrays pass and the 33rd is
    // refused. The container joins its parent before its own frame is pushed, since Add attaches
    // to whatever is on top.
    bool Open(Json empty) {
        // A stored value may be deeper: writes below it nest into it.
        if (!trusted_ && stack_.size() >= JsonBody::kMaxDepth)
            return Fail("the JSON is nested deeper than 32 levels");
        // Asked before the move, after which empty is null.
        const bool isObject = empty.is_object();
        Json* slot = Add(std::move(empty));
        Frame frame{slot, nullptr, {}};
        if (isObject && !trusted_) frame.keys = std::make_unique<std::unordered_set<std::string>>();
        stack_.push_back(std::move(frame));
        return true;
    }

    bool Close() {
        stack_.pop_back();
        return true;
    }
};

}  // namespace

JsonBody::Parsed JsonBody::Parse(std::string_view body) {
    Parsed result;
    if (body.size() > kMaxBytes) {
        result.error = "the body is larger than 256 KiB";
        return result;
    }
    BodyBuilder builder;
    // The last argument makes the parser refuse anything but whitespace after the first value.
    const bool ok = Json::sax_parse(body, &builder, Json::input_format_t::json, true);
    if (!ok) {
        result.error = builder.error.empty() ? "invalid JSON" : builder.error;
        return result;
    }
    result.ok = true;
    result.value = std::move(builder.root);
    return result;
}

Json JsonBody::ParseStored(std::string_view text) {
    BodyBuilder builder(true);
    // The handler answers syntax errors with false, so they surface here as std::runtime_error.
    if (!Json::sax_parse(text, &builder, Json::input_format_t::json, true))
        throw std::runtime_error("a stored value is not JSON");
    return std::move(builder.root);
}

// Scalars count 0 and a container does not count itself: {"a":[1,2]} gives 1 for a plus 2 for the
// elements, 3 in all.
std::size_t JsonBody::Members(const Json& value) {
    if (!value.is_structured()) return 0;
    std::size_t count = value.size();
    for (const auto& member : value) count += Members(member);
    return count;
}

// Works bottom-up: {"a":null,"b":[1,{}]} becomes {"b":[1,null]} and answers true. On false the
// value may still be an array of nulls, so the caller has to drop it.
bool JsonBody::Normalize(Json& value) {
    if (value.is_object()) {
        auto& members = static_cast<ObjectBase&>(value.get_ref<Json::object_t&>());
        // The pairs have const keys and cannot be assigned over one another, so the survivors move
        // to a second list and back.
        ObjectBase kept;
        kept.reserve(members.size());
        for (auto& member : members) {
            if (Normalize(member.second)) kept.emplace_back(member.first, std::move(member.second));
        }
        members.clear();
        for (auto& member : kept) members.emplace_back(member.first, std::move(member.second));
        return !members.empty();
    }
    if (value.is_array()) {
        bool any = false;
        for (auto& element : value) {
            if (Normalize(element))
                any = true;
            else
                element = nullptr;
        }
        return any;
    }
    return !value.is_null();
}

}  // namespace qv::db

// Feeds arbitrary bytes to the request rules: the first line is a request target, the rest a
// body. Whatever they are, the rules must answer without crashing, and what they accept must
// hold up: accepted names obey the path rules, accepted bodies stay within their limits and
// survive a store-and-read round trip, and every accepted nickname has a skeleton. Private
// paths name their nickname, an accepted private save is exactly its two members, and a read
// transfer code is eight characters of its alphabet.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "JsonBody.h"
#include "NicknameSkeleton.h"
#include "PathRules.h"
#include "PrivatePaths.h"
#include "UserRecordRule.h"

namespace {

std::size_t Depth(const qv::db::Json& v) {
    if (!v.is_structured()) return 0;
    std::size_t deepest = 0;
    for (const auto& child : v) {
        const std::size_t d = Depth(child);
        if (d > deepest) deepest = d;
    }
    return deepest + 1;
}

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qv::db;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto nl = input.find('\n');
    const std::string_view target = input.substr(0, nl);
    const std::string_view body = nl == std::string_view::npos ? "" : input.substr(nl + 1);

    const auto path = PathRules::ParseTarget(target);
    if (path.outcome == PathRules::Parsed::Outcome::Ok) {
        Check(path.segments.size() <= PathRules::kMaxSegments);
        for (const auto& segment : path.segments) Check(PathRules::CheckName(segment).empty());
        // Every accepted nickname has a skeleton (empty for one of invisible characters only).
        if (auto nickname = UserRecordRule::Nickname(path.segments)) {
            const std::string skeleton = NicknameSkeleton::Of(*nickname);
            Check(PathRules::IsUtf8(skeleton));
        }
        const PrivatePath where = ClassifyPrivate(path.segments);
        const bool named =
            where.kind == PrivatePath::Kind::Save || where.kind == PrivatePath::Kind::TransferAsk;
        Check(named ? where.nickname == path.segments[1] : where.nickname.empty());
        if (where.kind != PrivatePath::Kind::Public &&
            where.kind != PrivatePath::Kind::TransferRedeem)
            Check(path.segments[0] == kPrivateRoot);
    } else {
        Check(!path.error.empty());
    }

    const std::string code = NormaliseTransferCode(target);
    Check(code.empty() || code.size() == kTransferCodeLength);
    for (char c : code) Check(kTransferAlphabet.find(c) != std::string_view::npos);

    if (CheckSaveBody(body).empty()) {
        const auto save = JsonBody::Parse(body);
        Check(save.ok && save.value.is_object() && save.value.size() == 2);
        Check(save.value.at("store").is_string());
        Check(save.value.at("savedAt").is_number_integer());
    }

    auto parsed = JsonBody::Parse(body);
    if (!parsed.ok) {
        Check(!parsed.error.empty());
        return 0;
    }
    Check(body.size() <= JsonBody::kMaxBytes);
    Check(Depth(parsed.value) <= JsonBody::kMaxDepth);
    if (path.outcome == PathRules::Parsed::Outcome::Ok)
        (void)UserRecordRule::CheckWrite(path.segments, parsed.value);
    (void)UserRecordRule::CheckRecord(parsed.value);

    // What is stored is read back as the same value.
    Json stored = parsed.value;
    if (!JsonBody::Normalize(stored)) return 0;
    const std::string text = stored.dump();
    Check(JsonBody::ParseStored(text) == stored);
    const auto again = JsonBody::Parse(text);
    Check(again.ok || text.size() > JsonBody::kMaxBytes);
    if (again.ok) Check(again.value == stored);
    return 0;
}

/*
 * Maps reads and writes of a JSON tree onto the rows and transactions a backend supplies. Read
 * takes one snapshot of the rows above, at and below a path and answers from the topmost one that
 * covers it, or joins the rows below with Assembler, which Export also uses to stream the tree.
 * Replace and QueueReplace share ReplaceOp, whose Run checks the claim first and then patches the
 * covering row or swaps the subtree, all in one transaction. Assembler depends on rows arriving in
 * key order.
 */
#include "JsonStore.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>

#include "JsonBody.h"
#include "NicknameSkeleton.h"
#include "OwnershipGuard.h"
#include "PathRules.h"
#include "PrivatePaths.h"

namespace qv::db {

namespace {

// Accepts only the plain spelling of an existing position: with size 3, "2" gives 2, while "3",
// "02" and "" give nothing. Nine digits at most keep the value below 10^9, so it cannot overflow.
std::optional<std::size_t> ArrayIndex(const std::string& segment, std::size_t size) {
    if (segment.empty() || segment.size() > 9) return std::nullopt;
    if (segment.size() > 1 && segment[0] == '0') return std::nullopt;
    std::size_t value = 0;
    for (char c : segment) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    if (value >= size) return std::nullopt;
    return value;
}

// An array stays an array while only its existing elements change; anything else turns it
// into an object keyed by the element positions.
Json ArrayAsObject(const Json& array) {
    // Null elements are holes and get no member: [5,null,7] becomes {"0":5,"2":7}.
    Json object = Json::object();
    for (std::size_t i = 0; i < array.size(); ++i)
        if (!array[i].is_null()) object[std::to_string(i)] = array[i];
    return object;
}

// Walks down rel, making objects where the path does not exist yet, and sets or erases the last
// segment. Writing 3 at a/2 into {"a":[1,2]} finds no element 2, so the array turns into
// {"0":1,"1":2,"2":3}. Deleting an array element only sets it to null, which keeps the other
// positions.
void Patch(Json& doc, const std::vector<std::string>& rel, const Json& value) {
    Json* cur = &doc;
    for (std::size_t i = 0; i < rel.size(); ++i) {
        const bool last = i + 1 == rel.size();
        std::optional<std::size_t> index;
        if (cur->is_array()) {
            index = ArrayIndex(rel[i], cur->size());
            if (!index) *cur = ArrayAsObject(*cur);
        }
        // A scalar in the way gives place to an object, as does the null that operator[] has just
        // created.
        if (!cur->is_object() && !cur->is_array()) *cur = Json::object();
        if (cur->is_array()) {
            Json& element = (*cur)[*index];
            if (last)
                element = value;
            else
                cur = &element;
        } else if (last) {
            if (value.is_null())
                cur->erase(rel[i]);
            else
                (*cur)[rel[i]] = value;
        } else {
            // Creates a missing member even when the write is a delete; the empty objects this
            // leaves are cleared by Normalize in ReplaceOp::Run.
            cur = &(*cur)[rel[i]];
        }
    }
}

// dump() adds the quotes and escapes whatever in the key needs it.
std::string Quoted(const std::string& key) {
    return Json(key).dump();
}

// Gives at least one part, an empty one for empty text, so back() is valid on the result. The
// parts are views into the caller's text.
std::vector<std::string_view> Split(std::string_view rel) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto slash = rel.find('/');
        parts.push_back(rel.substr(0, slash));
        if (slash == std::string_view::npos) break;
        rel.remove_prefix(slash + 1);
    }
    return parts;
}

// The rows below a key, in key order, as one JSON object: rows sharing a prefix are
// neighbours, so one pass with a stack of open objects builds the text, a row at a time.
class Assembler {
  public:
    using Sink = std::function<void(std::string_view)>;
    // Drops the key and its slash from each row: below "a/b" the skip is 4, so "a/b/c/d" is read
    // as "c/d". The root has no slash to drop.
    Assembler(const std::string& key, Sink sink)
        : skip_(key.empty() ? 0 : key.size() + 1), sink_(std::move(sink)) {
        sink_("{");
    }

    // Closes the objects the new row is not in, opens the ones it needs, then writes the member.
    // Rows a/b=1, a/c=2 and d=3 give {"a":{"b":1,"c":2},"d":3}: the second finds a still open, the
    // third closes it first.
    void Add(const JsonStore::StoredRow& row) {
        std::string out;
        const auto parts = Split(std::string_view(row.key).substr(skip_));
        std::size_t common = 0;
        // The last part is the member's own name, not an object to open, so it is left out of the
        // comparison.
        while (common < open_.size() && common + 1 < parts.size() && open_[common] == parts[common])
            ++common;
        while (open_.size() > common) {
            out += '}';
            open_.pop_back();
            first_.pop_back();
        }
        for (std::size_t i = common; i + 1 < parts.size(); ++i) {
            Separate(out);
            out += Quoted(std::string(parts[i]));
            out += ":{";
            open_.emplace_back(parts[i]);
            first_.push_back(true);
        }
        Separate(out);
        out += Quoted(std::string(parts.back()));
        out += ':';
        sink_(out);
        sink_(row.value);
    }

    // One brace for each object still open and one for the outer object, so this is called once,
    // after the last row.
    void Finish() { sink_(std::string(open_.size() + 1, '}')); }

  private:
    void Separate(std::string& out) {
        if (!first_.back()) out += ',';
        first_.back() = false;
    }

    std::size_t skip_;
    Sink sink_;
    std::vector<std::string> open_;
    // One entry more than open_, for the outer object; the two are pushed and popped together.
    std::vector<bool> first_{true};
};

std::string Assemble(const std::string& key, const std::vector<JsonStore::StoredRow>& rows) {
    std::string out;
    Assembler assembler(key, [&](std::string_view part) { out += part; });
    for (const auto& row : rows) assembler.Add(row);
    assembler.Finish();
    return out;
}

}  // namespace

// Stops short of the path's own key, so the root has no ancestors.
std::vector<std::string> JsonStore::AncestorKeys(const Path& path) {
    std::vector<std::string> keys;
    for (std::size_t n = 0; n < path.size(); ++n) keys.push_back(PathRules::Key(path, n));
    return keys;
}

// Also the index in a path of the first segment below key: 0 for "", 2 for "a/b".
std::size_t JsonStore::Depth(const std::string& key) {
    return key.empty() ? 0 : static_cast<std::size_t>(std::count(key.begin(), key.end(), '/')) + 1;
}

std::string JsonStore::Read(const Path& path) {
    // The largest bound every backend can compare with (PostgreSQL counts in bigint).
    return *Read(path, static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max()));
}

std::optional<std::string> JsonStore::Read(const Path& path, std::size_t maxBytes) {
    const std::string key = PathRules::Key(path);
    std::vector<std::string> keys = AncestorKeys(path);
    keys.push_back(key);
    bool over = false;
    std::vector<StoredRow> rows = Snapshot(keys, key, maxBytes, over);
    if (path.empty()) {
        // Private saves are read by their owners alone, never as part of the whole tree.
        std::erase_if(rows, [](const StoredRow& row) {
            // The slash is tested so that a sibling whose name merely starts with the same letters
            // stays in the answer.
            return row.key == kPrivateRoot ||
                   (row.key.size() > kPrivateRoot.size() && row.key.starts_with(kPrivateRoot) &&
                    row.key[kPrivateRoot.size()] == '/');
        });
    }

    const StoredRow* above = nullptr;
    const StoredRow* own = nullptr;
    std::vector<StoredRow> below;
    for (const auto& row : rows) {
        // Length alone tells the rows apart, because the snapshot holds only ancestors, the key
        // itself and keys below it.
        if (row.key == key)
            own = &row;
        else if (row.key.size() < key.size() && (!above || row.key.size() < above->key.size()))
            above = &row;
        else if (row.key.size() > key.size())
            below.push_back(row);
    }
    if (above) {
        const Json doc = JsonBody::ParseStored(above->value);
        const Json* cur = &doc;
        // Starts at the first segment inside the row: for a row at "a" and the path a/b/c, i is 1
        // and the walk looks up b, then c.
        for (std::size_t i = Depth(above->key); i < path.size(); ++i) {
            if (cur->is_object()) {
                const auto it = cur->find(path[i]);
                if (it == cur->end()) return "null";
                cur = &*it;
            } else if (cur->is_array()) {
                const auto index = ArrayIndex(path[i], cur->size());
                if (!index) return "null";
                cur = &(*cur)[*index];
            } else {
                return "null";
            }
        }
        std::string text = cur->dump();
        if (text.size() > maxBytes) return std::nullopt;
        return text;
    }
    if (own) return own->value;
    // Tested before below is used, even for emptiness, because the snapshot may have stopped part
    // way.
    if (over) return std::nullopt;
    if (below.empty()) return "null";
    std::string text = Assemble(key, below);
    // Braces, quotes and commas are in the text but not in the snapshot's count, so the size is
    // measured again.
    if (text.size() > maxBytes) return std::nullopt;
    return text;
}

// After the first short write the sink writes nothing more, though the rows are still walked. The
// result covers fwrite alone; out is neither flushed nor closed here.
bool JsonStore::Export(std::FILE* out) {
    bool ok = true;
    auto sink = [&](std::string_view part) {
        ok = ok && std::fwrite(part.data(), 1, part.size(), out) == part.size();
    };
    // Made at the first row below the root, because its constructor already writes "{", which must
    // not precede a root value or the "null" of an empty store.
    std::optional<Assembler> assembler;
    bool any = false;
    ForEachRow([&](const StoredRow& row) {
        any = true;
        if (row.key.empty()) {
            // A value at the root is the whole tree.
            sink(row.value);
            return;
        }
        if (!assembler) assembler.emplace("", sink);
        assembler->Add(row);
    });
    if (assembler) assembler->Finish();
    if (!any) sink("null");
    sink("\n");
    return ok;
}

// Looks in the same order as ClaimOf, and the two must stay alike. The skeleton is computed only
// when the exact lookup finds nothing.
std::optional<OwnerHash> JsonStore::StoredOwner(const std::string& nickname) {
    if (auto exact = OwnerRow(nickname)) return exact;
    const std::string skeleton = NicknameSkeleton::Of(nickname);
    if (skeleton == nickname) return std::nullopt;
    return OwnerRow(skeleton);
}

std::optional<OwnerHash> JsonStore::ClaimOf(Transaction& tx, const std::string& nickname,
                                            const std::string& skeleton) {
    std::optional<OwnerHash> owner = tx.Owner(nickname);
    if (!owner && skeleton != nickname) owner = tx.Owner(skeleton);
    return owner;
}

void JsonStore::InTransferTransaction(const std::string& key,
                                      const std::function<bool(Transaction&)>& body) {
    // Under a path of its own, so that the transfers of one nickname exclude each other.
    const Path path = {std::string(kPrivateRoot), key, "transfer"};
    InWriteTransaction({path, &key, true}, body);
}

// One Replace: what its transaction body needs, kept together so that a queued write can
// own it until it is done.
class JsonStore::ReplaceOp {
  public:
    // The keys and the skeleton are computed once, outside the transaction, so a retry does not
    // repeat that work.
    ReplaceOp(const Path& path, const Json& value, const Writer* writer)
        : path_(path),
          value_(value),
          writer_(writer),
          key_(PathRules::Key(path)),
          ancestors_(AncestorKeys(path)),
          skeleton_(writer ? NicknameSkeleton::Of(writer->nickname) : std::string()) {}

    WriteScope Scope() const { return {path_, writer_ ? &writer_->nickname : nullptr}; }
    WriteOutcome Outcome() const { return outcome_; }

    // Runs again from the start when the transaction is retried.
    bool Run(Transaction& tx) {
        // A former attempt may have left a refusal here.
        outcome_ = WriteOutcome::Stored;
        if (writer_) {
            std::optional<OwnerHash> owner = ClaimOf(tx, writer_->nickname, skeleton_);
            if (!owner && !writer_->mayClaim) {
                outcome_ = WriteOutcome::NotOwner;
                return false;
            }
            if (!owner && writer_->secret) {
                // Claimed under the skeleton, so that look-alike names share one claim. A later
                // refusal rolls the claim back with the rest.
                tx.AddOwner(skeleton_, writer_->guard->Seal(*writer_->secret));
                // Another server may have claimed it a moment earlier; its claim stands.
                owner = tx.Owner(skeleton_);
            }
            // An existing claim needs a matching secret. With no claim and no secret, a writer
            // that may claim gets through and leaves the nickname unclaimed.
            if (owner && !(writer_->secret && writer_->guard->Matches(*owner, *writer_->secret))) {
                outcome_ = WriteOutcome::NotOwner;
                return false;
            }
        }
        const std::vector<StoredRow> above = tx.Rows(ancestors_);
        if (!above.empty()) {
            const StoredRow& row = *std::min_element(
                above.begin(), above.end(),
                [](const StoredRow& a, const StoredRow& b) { return a.key.size() < b.key.size(); });
            Json doc = JsonBody::ParseStored(row.value);
            const std::size_t before = JsonBody::Members(doc);
            // For the path a/b/c and a row at "a" this leaves b and c.
            const std::vector<std::string> rel(path_.begin() + static_cast<long>(Depth(row.key)),
                                               path_.end());
            Patch(doc, rel, value_);
            // A row stored before the cap may stay as big as it was, never grow past it.
            const std::size_t after = JsonBody::Members(doc);
            // With the cap at 1024, going from 1000 to 1025 is refused, and so is 1100 to 1101,
            // while 1100 to 1050 passes.
            if (after > kMaxRowMembers && after > before) {
                outcome_ = WriteOutcome::TooManyMembers;
                return false;
            }
            if (JsonBody::Normalize(doc))
                tx.Write(row.key, doc.dump());
            else
                tx.Remove(row.key);
            return true;
        }
        // Clearing the subtree first keeps rows from lying below the new one; it takes the row at
        // key_ as well, so it must come before the write.
        tx.RemoveSubtree(key_);
        if (!value_.is_null()) tx.Write(key_, value_.dump());
        return true;
    }

  private:
    // References, not copies: the path, the value and the writer must outlive this object and any
    // scope taken from it.
    const Path& path_;
    const Json& value_;
    const Writer* writer_;
    std::string key_;
    std::vector<std::string> ancestors_;
    std::string skeleton_;
    WriteOutcome outcome_ = WriteOutcome::Stored;
};

JsonStore::WriteOutcome JsonStore::Replace(const Path& path, const Json& value,
                                           const Writer* writer) {
    // Refused before a transaction is opened.
    if (JsonBody::Members(value) > kMaxRowMembers) return WriteOutcome::TooManyMembers;
    ReplaceOp op(path, value, writer);
    InWriteTransaction(op.Scope(), [&](Transaction& tx) { return op.Run(tx); });
    return op.Outcome();
}

void JsonStore::QueueReplace(Path path, Json value, std::optional<Writer> writer,
                             ReplaceDone done) {
    if (JsonBody::Members(value) > kMaxRowMembers) {
        // Here done runs on the calling thread, before QueueReplace returns.
        done(WriteOutcome::TooManyMembers, nullptr);
        return;
    }
    // What the write needs, owned until it is done.
    struct Queued {
        Queued(Path p, Json v, std::optional<Writer> w)
            : path(std::move(p)),
              value(std::move(v)),
              writer(std::move(w)),
              op(path, value, writer ? &*writer : nullptr) {}
        Path path;
        Json value;
        std::optional<Writer> writer;
        // Refers to the three members above, so it is declared after them, and a Queued must not
        // be copied or moved.
        ReplaceOp op;
    };
    // Both callbacks share ownership, which keeps the scope's references valid until the store
    // drops them.
    auto queued = std::make_shared<Queued>(std::move(path), std::move(value), std::move(writer));
    QueueWrite(
        queued->op.Scope(), [queued](Transaction& tx) { return queued->op.Run(tx); },
        [queued, done = std::move(done)](std::exception_ptr error) {
            // The outcome means something only when error is null; a failed write may still show
            // Stored.
            done(queued->op.Outcome(), error);
        });
}

// The default runs the write at once on the calling thread. A body that answers false is no error:
// done gets a null pointer.
void JsonStore::QueueWrite(const WriteScope& scope, std::function<bool(Transaction&)> body,
                           std::function<void(std::exception_ptr)> done) {
    std::exception_ptr error;
    try {
        InWriteTransaction(scope, body);
    } catch (...) {
        error = std::current_exception();
    }
    // Outside the try, so that an exception from done is not taken for a failed write and done is
    // not called twice.
    done(error);
}

}  // namespace qv::db

/*
 * Keeps texts and pictures in two maps keyed by name, where a later entry replaces an earlier one
 * under the same key. Texts are stored either as views of the embedded table or as owned strings,
 * and lookup hides which. Each stored picture is stamped with a fresh revision number, with or
 * without pixels.
 */
#include "platform/Resources.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace qv {

void Resources::AddEmbedded(const EmbeddedResource* table, std::size_t count) {
    if (table == nullptr) return;
    for (std::size_t i = 0; i < count; ++i) {
        const EmbeddedResource& entry = table[i];
        if (entry.path == nullptr) continue;
        // A null pointer with a length would be read past; only an empty text may lack data.
        if (entry.data == nullptr && entry.size != 0) continue;
        std::string_view content = entry.data ? std::string_view(entry.data, entry.size) : "";
        // Content is a string_view, so the variant holds a view and only the path is copied.
        texts_.insert_or_assign(std::string(entry.path), Stored(content));
    }
}

void Resources::AddText(std::string path, std::string content) {
    texts_.insert_or_assign(std::move(path), Stored(std::move(content)));
}

void Resources::RemoveText(std::string_view path) {
    auto it = texts_.find(path);
    if (it != texts_.end()) texts_.erase(it);
}

std::optional<std::string_view> Resources::Text(std::string_view path) const {
    auto it = texts_.find(path);
    if (it == texts_.end()) return std::nullopt;
    // This view points into the map's own node, so adding other paths does not disturb it.
    if (const auto* owned = std::get_if<std::string>(&it->second)) return std::string_view(*owned);
    return std::get<std::string_view>(it->second);
}

std::vector<std::string> Resources::TextPaths() const {
    std::vector<std::string> paths;
    paths.reserve(texts_.size());
    for (const auto& [path, text] : texts_) paths.push_back(path);
    return paths;
}

namespace {
// Shared by every Resources object, so a backend attached to a new host never mistakes a new
// picture for one it uploaded before.
std::uint64_t NextRevision() {
    static std::atomic<std::uint64_t> next{0};
    // Counting up first makes 1 the first revision handed out, so the default 0 marks no added
    // picture.
    return ++next;
}
}  // namespace

void Resources::AddPicture(std::string name, int width, int height) {
    pictures_.insert_or_assign(std::move(name), Picture{width, height, nullptr, NextRevision()});
}

bool Resources::AddPicture(std::string name, RgbaImage pixels) {
    if (!pixels.Valid()) {
        // Negative sides become 0: a -5 by 20 image is kept as 0 by 20.
        AddPicture(std::move(name), std::max(0, pixels.width), std::max(0, pixels.height));
        return false;
    }
    const int w = pixels.width;
    const int h = pixels.height;
    pictures_.insert_or_assign(
        std::move(name),
        Picture{w, h, std::make_shared<const RgbaImage>(std::move(pixels)), NextRevision()});
    return true;
}

bool Resources::HasPicture(std::string_view name) const {
    return pictures_.find(name) != pictures_.end();
}

const Resources::Picture* Resources::FindPicture(std::string_view name) const {
    auto it = pictures_.find(name);
    // Replacing a picture assigns into the same node, so a pointer kept from here then shows the
    // new one.
    return it == pictures_.end() ? nullptr : &it->second;
}

}  // namespace qv

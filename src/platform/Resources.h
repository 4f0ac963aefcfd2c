#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/EmbeddedResources.h"
#include "platform/RgbaImage.h"

namespace qv {

// The game's built-in resources: text tables by path ("textFiles/config") and pictures by
// name ("7"). Built once at start-up and then only read, on the game thread.
class Resources {
  public:
    struct Picture {
        int width = 0;
        int height = 0;
        // Drawn by the game itself; null for a name whose art is the backend's business.
        std::shared_ptr<const RgbaImage> pixels;
        // New for every picture added, in this process: a backend that uploaded the pixels
        // knows by it whether the picture was replaced since.
        std::uint64_t revision = 0;
    };

    // Registers compiled-in texts. Their bytes are referenced, not copied, so the table must
    // outlive this object (the generated table is static). Entries without a path are skipped.
    void AddEmbedded(const EmbeddedResource* table, std::size_t count);

    // Adds a text that this object owns, replacing any text under the same path.
    void AddText(std::string path, std::string content);
    void RemoveText(std::string_view path);

    // The whole text under `path`, or nothing when no such resource exists. The view stays
    // valid until the path is replaced or removed.
    std::optional<std::string_view> Text(std::string_view path) const;
    bool HasText(std::string_view path) const { return texts_.find(path) != texts_.end(); }

    // Sorted paths of every text, for diagnostics and tools.
    std::vector<std::string> TextPaths() const;

    // A name and a size only: the backend paints it (or shows a plain colour).
    void AddPicture(std::string name, int width = 0, int height = 0);
    // A picture with its own pixels, replacing any picture of that name. Pixels that do not
    // match their size are dropped: the name is then kept with no pixels and false returned.
    bool AddPicture(std::string name, RgbaImage pixels);
    bool HasPicture(std::string_view name) const;
    const Picture* FindPicture(std::string_view name) const;

  private:
    // Embedded texts are views into static data; added texts own their bytes.
    using Stored = std::variant<std::string_view, std::string>;

    std::map<std::string, Stored, std::less<>> texts_;
    std::map<std::string, Picture, std::less<>> pictures_;
};

}  // namespace qv

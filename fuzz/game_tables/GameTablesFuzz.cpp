// The built-in text tables as the game reads them: the parts of the input, split at NUL bytes,
// replace the tables in the order below ("=" keeps the built-in one), and the game scene is
// built from them and played for a second, a fresh install and a saved board both. A table the
// game cannot use must only stop the component that reads it, never the game.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameHost.h"
#include "platform/PrefStore.h"
#include "platform/Resources.h"
#include "platform/headless/HeadlessBackend.h"
#include "scenes/Install.h"

namespace {

constexpr const char* kTables[] = {
    "textFiles/config",    "textFiles/itemName",           "textFiles/itemPrice",
    "textFiles/itemSpeed", "textFiles/itemEarning",        "textFiles/levelReq",
    "textFiles/levelName", "textFiles/levelUpDescription", "textFiles/levelUpDate",
    "textFiles/itemGlyph",
};

void Play(const std::vector<std::string_view>& parts, bool savedBoard) {
    qv::HeadlessBackend backend;
    qv::GameHost host({}, backend.services(), [&](qv::GameHost& h) {
        qv::InstallQuorvane(h);
        for (std::size_t i = 0; i < parts.size() && i < std::size(kTables); ++i)
            if (parts[i] != "=") h.resources().AddText(kTables[i], std::string(parts[i]));
        if (savedBoard) {
            qv::PrefStore& p = h.prefs();
            p.SetInt("FirstStart", 1);
            p.SetInt("Tutorial", 1);
            p.SetInt("activeSlot", 5);
            p.SetInt("SlotNumber", 3);
            p.SetString("Money", "5000");
            for (int k = 1; k <= 4; ++k) p.SetInt(std::to_string(k), 1);
        }
    });
    backend.Attach(host);
    host.log().SetEcho(false);
    if (!host.Start("game")) return;
    for (int f = 0; f < 60; ++f) host.Frame(1.0f / 60.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size > 64 * 1024) return -1;  // the tables are a few kilobytes
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    std::vector<std::string_view> parts;
    for (std::size_t pos = 0;;) {
        const std::size_t nul = input.find('\0', pos);
        parts.push_back(input.substr(pos, nul - pos));
        if (nul == std::string_view::npos) break;
        pos = nul + 1;
    }
    Play(parts, false);
    Play(parts, true);
    return 0;
}

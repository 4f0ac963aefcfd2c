// The store file loader: any bytes as the saved file (and, after a NUL byte, as its backup)
// must load or be refused without a crash, and whatever loads must save and load back the same.

#include <unistd.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <variant>

#include "platform/PrefStore.h"

namespace {

namespace fs = std::filesystem;

// A private folder for the files, removed at exit.
fs::path gFolder;

void WriteFile(const fs::path& p, std::string_view data) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

bool SameValue(const qv::PrefStore::Value& a, const qv::PrefStore::Value& b) {
    if (a.index() != b.index()) return false;
    if (auto* f = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gFolder = fs::temp_directory_path() / ("qv-fuzz-prefs-" + std::to_string(::getpid()));
    fs::create_directories(gFolder);
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(gFolder, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    const std::size_t nul = input.find('\0');
    const fs::path main = gFolder / "store.prefs";
    const fs::path backup = gFolder / "store.prefs.bak";
    // The last run's files, and the refused copies it kept aside.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(gFolder, ec)) fs::remove(entry.path(), ec);
    WriteFile(main, input.substr(0, nul));
    if (nul != std::string_view::npos) WriteFile(backup, input.substr(nul + 1));

    qv::PrefStore store(main.string());
    if (!store.Load()) {
        if (!store.Snapshot().empty()) std::abort();  // a refused file leaves nothing behind
        // and is kept aside as it was, where the next save cannot replace it
        const auto kept = store.TakeUnreadable();
        if (!kept || kept->keptAs.empty() || fs::exists(main)) std::abort();
        std::ifstream in(kept->keptAs.front(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        if (bytes != input.substr(0, nul)) std::abort();
        return 0;
    }
    const auto loaded = store.Snapshot();
    // Reads of every key, as the game does, whatever their type.
    for (const auto& [key, value] : loaded) {
        (void)store.GetInt(key);
        (void)store.GetFloat(key);
        (void)store.GetString(key);
    }
    if (!store.SaveNow()) std::abort();
    qv::PrefStore again(main.string());
    if (!again.Load()) std::abort();
    const auto reread = again.Snapshot();
    if (reread.size() != loaded.size()) std::abort();
    for (std::size_t i = 0; i < loaded.size(); ++i)
        if (reread[i].first != loaded[i].first || !SameValue(reread[i].second, loaded[i].second))
            std::abort();
    return 0;
}

#include "platform/sdl/DesktopShareSheet.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/Device.h"
#include "platform/Log.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

std::string Home() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : "";
}

// Letters, digits and '-' from the subject, so it can name a file.
std::string FileStem(const std::string& subject) {
    std::string stem;
    for (char c : subject)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') stem += c;
    return stem.empty() ? "shared" : stem.substr(0, 40);
}

}  // namespace

std::string DesktopShareSheet::DefaultFolder() {
    const std::string home = Home();
    std::error_code ec;
    if (!home.empty() && fs::is_directory(home + "/Pictures", ec))
        return home + "/Pictures/Quorvane";
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data == '/') return std::string(data) + "/quorvane/shared";
    if (!home.empty()) return home + "/.local/share/quorvane/shared";
    return "quorvane-shared";
}

bool DesktopShareSheet::Share(const std::string& filePath, const std::string& subject,
                              const std::string& text) {
    auto fail = [this](const std::string& why) {
        if (log) log->Write("Share failed: " + why);
        return false;
    };
    std::ifstream in(filePath, std::ios::binary);
    if (!in) return fail("cannot read " + filePath);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    if (bytes.empty()) return fail(filePath + " is empty");

    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) return fail("cannot make folder " + folder);
    ::chmod(folder.c_str(), 0700);

    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string extension = fs::path(filePath).extension().string();
    const std::string base = folder + "/" + FileStem(subject) + "-" + stamp;
    std::string target = base + extension;
    for (int n = 2; fs::exists(target, ec) && n < 1000; ++n)
        target = base + "-" + std::to_string(n) + extension;
    if (!WriteFile(target, bytes)) return fail("cannot write " + target);

    lastSaved = target;
    if (log)
        log->Write("Shared picture saved to " + target + (text.empty() ? "" : " (" + text + ")"));
    if (tell) tell("Saved to " + target);
    return true;
}

}  // namespace qv

// Helpers shared by the engine's file and clock tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

#include "platform/DateTime.h"

namespace qv::platformtest {

namespace fs = std::filesystem;

// A text that does not parse records a non-fatal failure naming it and yields a default DateTime,
// so the calling test runs on.
inline DateTime At(const char* iso) {
    std::optional<DateTime> t = DateTime::Parse(iso);
    EXPECT_TRUE(t.has_value()) << iso;
    return t.value_or(DateTime{});
}

inline std::string Iso(const DateTime& t) {
    return t.Format("yyyy-MM-ddTHH:mm:ss.fff");
}

// A fresh private folder per test, removed afterwards.
class TempDir {
  public:
    TempDir() {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string that ends in them. If it fails, path_ stays empty, which tests can check.
        std::string pattern = (fs::temp_directory_path() / "qv-platform-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing over a failed removal.
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

inline std::string ReadAll(const fs::path& p) {
    // Binary mode keeps bytes unchanged; a file that cannot be opened reads as an empty string.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace qv::platformtest

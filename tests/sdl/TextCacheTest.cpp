/*
 * Checks where WrapText breaks lines, measuring by byte count instead of with a font so the
 * expected lines can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/TextCache.h"

namespace qv {
namespace {

TEST(WrapText, BreaksAtSpacesThenAfterSlashesAndCutsOnlyWhatCannotBreak) {
    // One unit per byte: "the folder" measures 10 and just fits width 10, while a two-byte é
    // measures 2 and overflows width 1.
    auto chars = [](std::string_view s) { return static_cast<float>(s.size()); };
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        {"Saved to the folder", 10, {"Saved to", "the folder"}},
        {"Saved to /home/me/Pictures/x.png", 14, {"Saved to", "/home/me/", "Pictures/x.png"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"one\ntwo three", 5, {"one", "two", "three"}},
        {"fits", 40, {"fits"}},
    };
    for (const Case& c : cases) {
        // Names the failing row, since EXPECT_EQ lets the later rows still run.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WrapText(c.text, c.width, chars), c.lines);
    }
    // A character is never split, even when it alone is too wide.
    EXPECT_EQ(WrapText("\xC3\xA9\xC3\xA9", 1, chars),
              (std::vector<std::string>{"\xC3\xA9", "\xC3\xA9"}));
}

}  // namespace
}  // namespace qv

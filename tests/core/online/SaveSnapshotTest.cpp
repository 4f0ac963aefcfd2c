/*
 * Puts a save aside and moves the time past its limit, then restores from a text with one flipped
 * bit. Times are passed in as seconds, so nothing here waits.
 */
#include "online/SaveSnapshot.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/PrefStore.h"

namespace qv {
namespace {

TEST(SaveSnapshot, KeptAsideForAWeekThenForgotten) {
    PrefStore p;
    SaveSnapshot::KeepAside(p, "the other game", 1000.0);
    // One second short of the limit the save is still there; at exactly the limit it goes.
    SaveSnapshot::ExpireKeptAside(p, 1000.0 + SaveSnapshot::kKeepSeconds - 1);
    EXPECT_EQ(p.GetString(SaveSnapshot::kKeptSave), "the other game");
    SaveSnapshot::ExpireKeptAside(p, 1000.0 + SaveSnapshot::kKeepSeconds);
    EXPECT_EQ(p.GetString(SaveSnapshot::kKeptSave), "");
    // A kept save with a damaged date goes at once rather than forever.
    SaveSnapshot::KeepAside(p, "again", 0.0);
    p.SetString(SaveSnapshot::kKeptUntil, "soon");
    SaveSnapshot::ExpireKeptAside(p, 1.0);
    EXPECT_EQ(p.GetString(SaveSnapshot::kKeptSave), "");
}

TEST(SaveSnapshot, ADamagedStoreTextChangesNothing) {
    PrefStore source;
    source.SetString("Money", "9223372036854775807");
    source.SetString("note", "tab\there");
    source.SetInt("level", 7);
    std::string text = SaveSnapshot::StoreText(source);
    // Flips the lowest bit of the middle byte, which changes the content but not the length.
    text[text.size() / 2] ^= 1;
    PrefStore target;
    target.SetString("Money", "12");
    std::string why;
    EXPECT_FALSE(SaveSnapshot::Restore(target, text, why));
    EXPECT_EQ(why, "checksum mismatch");
    EXPECT_EQ(target.GetString("Money"), "12");
    // A single key means that neither "note" nor "level" was written before the refusal.
    EXPECT_EQ(target.Snapshot().size(), 1u);
}

}  // namespace
}  // namespace qv

/*
 * Checks that a secret is made on first use, stored under its key and handed back unchanged, and
 * that damaged stored text leads to a well-formed one.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/InstallSecret.h"
#include "platform/PrefStore.h"

namespace qv {
namespace {

TEST(InstallSecret, MadeOnceKeptAndRemadeWhenDamaged) {
    PrefStore prefs;
    const std::string first = InstallSecret::Get(prefs);
    ASSERT_TRUE(InstallSecret::WellFormed(first)) << first;
    EXPECT_EQ(InstallSecret::Get(prefs), first);
    EXPECT_EQ(prefs.GetString(InstallSecret::kKey), first);

    // A set drops duplicates, so a size of 50 means that no two calls made the same secret.
    std::set<std::string> made;
    for (int i = 0; i < 50; ++i) made.insert(InstallSecret::Make());
    EXPECT_EQ(made.size(), 50u);

    for (const char* damaged : {"", "ABCDEF0123456789ABCDEF0123456789", "0123", "xyz"}) {
        // Overwrites what the round before stored, so every round starts from damaged text.
        prefs.SetString(InstallSecret::kKey, damaged);
        const std::string again = InstallSecret::Get(prefs);
        EXPECT_TRUE(InstallSecret::WellFormed(again)) << damaged;
        EXPECT_NE(again, first);
    }
}

}  // namespace
}  // namespace qv

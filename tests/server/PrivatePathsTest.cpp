/*
 * Checks, with direct calls and no server or store, the rules that private requests are judged by:
 * which path segments are private, which save bodies are accepted, and how a typed transfer code
 * is brought to its stored form. Each test walks a table of inputs and expected results, so a new
 * rule is mostly a new row.
 */
#include "PrivatePaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::db {
namespace {

using Kind = PrivatePath::Kind;

TEST(DbPrivatePaths, ClassifiesTheSavePlacesAndEverythingAroundThem) {
    struct Case {
        std::vector<std::string> segments;
        Kind kind;
        std::string nickname;
    };
    // Segments match whole and by case, so "Privates" and "private" are public. Below an exact
    // "Private", a name that fits no known place is Unknown, not Public, so a misspelling such as
    // "Save" does not open a public path there. The nickname is filled in just for Save and
    // TransferAsk.
    const Case cases[] = {
        {{}, Kind::Public, ""},
        {{"Users", "ann-Data-1"}, Kind::Public, ""},
        {{"private", "ann", "save"}, Kind::Public, ""},
        {{"Privates"}, Kind::Public, ""},
        {{"Private"}, Kind::PrivateRoot, ""},
        {{"Private", "ann"}, Kind::PrivateRoot, ""},
        {{"Private", "a n%", "save"}, Kind::Save, "a n%"},
        {{"Private", "ann", "transfer"}, Kind::TransferAsk, "ann"},
        {{"Private", "ann", "other"}, Kind::Unknown, ""},
        {{"Private", "ann", "Save"}, Kind::Unknown, ""},
        {{"Private", "ann", "save", "store"}, Kind::Unknown, ""},
        {{"Private", "ann", "transfer", "x"}, Kind::Unknown, ""},
        {{"Transfer"}, Kind::TransferRedeem, ""},
        {{"Transfer", "ann"}, Kind::Public, ""},
    };
    for (const auto& c : cases) {
        const auto path = ClassifyPrivate(c.segments);
        std::string joined;
        for (const auto& s : c.segments) joined += "/" + s;
        EXPECT_EQ(path.kind, c.kind) << joined;
        EXPECT_EQ(path.nickname, c.nickname) << joined;
    }
}

TEST(DbPrivatePaths, SaveBodyTakesOnlyAStoreAndATime) {
    struct Case {
        std::string body;
        bool ok;
    };
    // savedAt may run from 0 to 9223372036854775807, the largest signed 64-bit number; one more is
    // refused, and so is 2 to the 64th, which overflows unsigned 64 bits as well. The order of the
    // members is free, but a repeated store is refused although each value alone would pass.
    const Case cases[] = {
        {R"({"store":"a=1\n#sum\n","savedAt":1766720000})", true},
        {R"({"savedAt":0,"store":""})", true},
        {R"({"store":"x","savedAt":9223372036854775807})", true},
        {R"({"store":"x","savedAt":9223372036854775808})", false},
        {R"({"store":"x","savedAt":18446744073709551616})", false},
        {R"({"store":"x","savedAt":-1})", false},
        {R"({"store":"x","savedAt":1.5})", false},
        {R"({"store":"x","savedAt":"1"})", false},
        {R"({"store":1,"savedAt":1})", false},
        {R"({"store":"x"})", false},
        {R"({"savedAt":1})", false},
        {R"({"store":"x","savedAt":1,"extra":true})", false},
        {R"({"store":"x","store":"y","savedAt":1})", false},
        {R"(["x",1])", false},
        {"null", false},
        {"", false},
        {R"({"store":"x","savedAt":1)", false},
        {"{\"store\":\"\xFF\",\"savedAt\":1}", false},
    };
    // An empty result means the body was accepted; otherwise it holds text.
    for (const auto& c : cases) EXPECT_EQ(CheckSaveBody(c.body).empty(), c.ok) << c.body;
}

TEST(DbPrivatePaths, TransferCodesAreReadAsPeopleTypeThem) {
    struct Case {
        const char* typed;
        const char* code;
    };
    // Spaces and dashes are dropped wherever they stand and small letters are raised; what is left
    // must be exactly eight characters of the alphabet. An underscore or a tab is not skipped, so
    // it spoils the code, and eight dashes leave nothing. An empty result means no code.
    const Case cases[] = {
        {"K7QM2XPR", "K7QM2XPR"},
        {"K7QM-2XPR", "K7QM2XPR"},
        {"k7qm-2xpr", "K7QM2XPR"},
        {" K7QM 2XPR ", "K7QM2XPR"},
        {"K-7-Q-M-2-X-P-R", "K7QM2XPR"},
        {"K7QM-2XP", ""},    // too short
        {"K7QM-2XPRA", ""},  // too long
        {"K7QM-2XP0", ""},   // look-alikes are not in the alphabet
        {"K7QM-2XPO", ""},
        {"K7QM-2XP1", ""},
        {"K7QM-2XPI", ""},
        {"K7QM-2XPl", ""},
        {"K7QM_2XPR", ""},
        {"K7QM\t2XPR", ""},
        {"", ""},
        {"--------", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(NormaliseTransferCode(c.typed), c.code) << c.typed;
    // Every character a code can be made of must survive normalising unchanged, or a code holding
    // it could not be redeemed.
    for (char c : kTransferAlphabet)
        EXPECT_EQ(NormaliseTransferCode(std::string(8, c)), std::string(8, c));
}

}  // namespace
}  // namespace qv::db

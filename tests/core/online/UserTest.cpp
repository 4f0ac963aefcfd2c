/*
 * Turns a User into JSON text and back, then feeds Parse a table of texts to pin down which are a
 * record, which are null and which are unreadable. Parse returns the answer together with the
 * user, so a caller has to look at the answer first. The comparisons go through ToJson, which
 * makes the exact member order and spacing part of what is checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "online/User.h"

namespace qv {
namespace {

TEST(User, TravelsAsCompactJsonWithItsMembersInOrder) {
    User u;
    u.userName = "ann \"a\"";
    u.userCountry = "Peru";
    u.userScore = "123456789012";
    u.userFirstLogin = "12/23/2026 10:00:00";
    u.userLastLogin = "12/24/2026 09:30:00";
    u.userLevel = 3;
    u.userMergeLevel = -2;
    u.userTimerSave = "1:2:5";
    u.userTodayTimerSave = "0:0:60";
    u.countryRegionSave = "Icelandic";
    u.totalAdsNumber = 2147483647;
    EXPECT_EQ(u.ToJson(),
              R"({"userName":"ann \"a\"","userCountry":"Peru","userScore":"123456789012",)"
              R"("userFirstLogin":"12/23/2026 10:00:00","userLastLogin":"12/24/2026 09:30:00",)"
              R"("userLevel":3,"userMergeLevel":-2,"userTimerSave":"1:2:5",)"
              R"("userTodayTimerSave":"0:0:60","countryRegionSave":"Icelandic",)"
              R"("totalAdsNumber":2147483647})");
    const UserAnswer back = User::Parse(u.ToJson());
    ASSERT_EQ(back.answer, User::Answer::Record);
    EXPECT_EQ(back.user.ToJson(), u.ToJson());

    // A nickname typed with broken UTF-8 still makes a record.
    u.userName = "a\xff";
    EXPECT_EQ(User::Parse(u.ToJson()).answer, User::Answer::Record);
}

TEST(User, ParsesStrictly) {
    struct Case {
        std::string json;
        User::Answer answer;
    };
    // Five thousand arrays inside each other must be refused. The next text holds as many brackets
    // inside a string, where they nest nothing, so a plain count of brackets would wrongly refuse
    // it.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    const std::string deepInString = R"({"userName":")" + std::string(5000, '[') + R"("})";
    // Types are not converted: "3", 3.0 and true are all refused for an integer. The range is that
    // of a 32-bit int, so -2147483648 passes while -2147483649 and 2147483648 fail. In the last
    // case the name alone has kMostBytes letters, and the 15 characters around it push the text
    // over the limit.
    const Case cases[] = {
        {"null", User::Answer::Null},
        {" null ", User::Answer::Null},
        {"{}", User::Answer::Record},  // every member missing keeps its default
        {R"({"userName":"x","extra":[1,{"a":2}]})", User::Answer::Record},
        {deepInString, User::Answer::Record},
        {"", User::Answer::Unreadable},
        {"<html>Bad gateway</html>", User::Answer::Unreadable},
        {R"({"userName":"x")", User::Answer::Unreadable},
        {"[1,2]", User::Answer::Unreadable},
        {R"("a text")", User::Answer::Unreadable},
        {"42", User::Answer::Unreadable},
        {R"({"userName":5})", User::Answer::Unreadable},
        {R"({"userScore":500})", User::Answer::Unreadable},
        {R"({"userCountry":null})", User::Answer::Unreadable},
        {R"({"userLevel":"3"})", User::Answer::Unreadable},
        {R"({"userLevel":3.0})", User::Answer::Unreadable},
        {R"({"userMergeLevel":true})", User::Answer::Unreadable},
        {R"({"totalAdsNumber":2147483648})", User::Answer::Unreadable},
        {R"({"totalAdsNumber":-2147483649})", User::Answer::Unreadable},
        {R"({"totalAdsNumber":-2147483648})", User::Answer::Record},
        {deep, User::Answer::Unreadable},
        {R"({"userName":")" + std::string(User::kMostBytes, 'a') + R"("})",
         User::Answer::Unreadable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(User::Parse(c.json).answer, c.answer) << c.json.substr(0, 80);

    // The good name comes before the bad level, so a reader that filled the result as it went
    // would leave "x" behind.
    const UserAnswer wrong = User::Parse(R"({"userName":"x","userLevel":"3"})");
    EXPECT_EQ(wrong.user.userName, "");  // nothing of a refused record is kept
    // An absent score and an empty one both leave an empty string, so the flag has to come from
    // the member's presence, not its value.
    EXPECT_TRUE(User::Parse(R"({"userName":"x"})").userScoreMissing);
    EXPECT_FALSE(User::Parse(R"({"userScore":""})").userScoreMissing);
}

}  // namespace
}  // namespace qv

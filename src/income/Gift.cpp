/*
 * Turns the time the game was closed into money. OnStart copies the stored moment into the fields
 * and judges it before Update starts to overwrite the store in each frame; StartDelay, run after a
 * short wait, compares those fields with the clock. The gift is a rate, summed over the kinds from
 * their saved counts, times the minutes to pay. It travels as text in `giftMoney`, which Offer
 * sets and Digits shortens for display. The fields move on to the present only after the offer.
 */
#include "income/Gift.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <variant>

#include "income/ItemValue.h"
#include "income/MoneySystem.h"
#include "platform/ComponentRegistry.h"
#include "platform/DateTime.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/FieldValues.h"
#include "platform/GameObject.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "state/BoardCount.h"
#include "state/Constants.h"
#include "state/ItemDataBase.h"

namespace qv {

namespace {
constexpr const char* kDay = "day";
constexpr const char* kMonth = "month";
constexpr const char* kYear = "year";
constexpr const char* kHour = "hour";
constexpr const char* kMinute = "minute";
constexpr std::string_view kGiftMoney = "GiftMoney";

// Whole days from the date of `earlier` to the date of `later`; negative when `earlier` is
// the later date.
int DaysBetween(const DateTime& earlier, const DateTime& later) {
    // Only the dates go in, so 23:50 to 00:10 of the next day counts as 1 day.
    const DateTime from{earlier.year, earlier.month, earlier.day};
    const DateTime to{later.year, later.month, later.day};
    return static_cast<int>(std::lround(to.SecondsSince(from) / 86400.0));
}
}  // namespace

void Gift::OnStart() {
    if (GameObject* finish = scene().FindWithTag("Finish"))
        if (auto* value = finish->GetComponent<ItemValue>()) itemV = value;
    const PrefStore& p = prefs();
    day = p.GetInt(kDay);
    month = p.GetInt(kMonth);
    year = p.GetInt(kYear);
    hour = p.GetInt(kHour);
    minute = p.GetInt(kMinute);
    // Must follow the five reads above, because the range checks look at the fields and not at the
    // store.
    badKey_ = BadStoredKey();
    // By the time this runs, Update has replaced the stored moment; the last run survives only in
    // the fields.
    Invoke([this] { StartDelay(); }, kDelaySeconds);
}

void Gift::Update(float /*dt*/) {
    GiftComplete();
}

void Gift::StartDelay() {
    const DateTime now = engine().device().Now();
    const PrefStore& p = prefs();
    // Only a player past the tutorial; every returning player is.
    if (p.GetInt("FirstStart") == 1 && p.GetInt("SkipTutorial") == 1) OfferGift(now);
    // Comes after OfferGift, which still needs the old moment in the same fields. It runs without
    // an offer too.
    TakeMoment(now);
}

void Gift::OfferGift(const DateTime& now) {
    if (badKey_) {
        // Offering 0 still writes the "GiftMoney" key, so no amount from an earlier start stays
        // behind in it.
        Log(std::string("Gift: the stored \"") + badKey_ + "\" is no real moment; no gift");
        return Offer(0, false);
    }
    if (!IncomePerSecond()) return Offer(0, false);

    int days = 0;
    if (now.day == day && now.month == month && now.year == year) {
        // 9:50 to 11:05 gives 2 * 60 + (5 - 50) = 75.
        const int m = (now.hour - hour) * 60 + (now.minute - minute);
        // A clock set back during the day: no time away, no gift.
        minutesAway = std::max(m, 0);
        // Up to 120 minutes are paid one for one; from 121 on the pay is that of 60 minutes.
        const int w = minutesAway > kFullMinutes ? kPaidMinutes : minutesAway;
        const std::int64_t amount = GiftAmount(calc, w);
        // A restart within the same minute gives 0 and leaves the panel closed.
        Offer(amount, amount != 0);
    } else {
        days = DaysBetween({year, month, day}, now);
        // A clock set back to an earlier date is no time away either.
        if (days < 0) {
            minutesAway = 0;
            return Offer(0, false);
        }
        minutesAway = kAnotherDay;
        // Another date pays the full 60 minutes however short the gap, and opens the panel even
        // for an amount of 0.
        Offer(GiftAmount(calc, kPaidMinutes), true);
    }
    // Needs the `giftMoney` that Offer has just set.
    Digits();
    if (awayText) awayText->text = AwayText(minutesAway, days);
}

// Leaves the sum in `calc`. On false `calc` may hold the part summed so far, so the caller must
// not use it.
bool Gift::IncomePerSecond() {
    calc = 0.0;
    if (!s || !itemDB || !itemV) {
        Log("Gift: no Constants, item catalogue or earnings table; no gift");
        return false;
    }
    const PrefStore& p = prefs();
    for (int k = s->totalItem; k >= 1; --k) {
        const int c = p.GetInt(KindKey(k));
        if (c < 1) continue;
        const auto i = static_cast<std::size_t>(k);
        // Both tables are indexed by the kind itself. One missing entry cancels the whole gift
        // instead of paying for the other kinds only.
        if (i >= itemV->values.size() || i >= itemDB->speed.size()) {
            Log("Gift: no earning or speed for kind " + FormatInt(k) + "; no gift");
            return false;
        }
        // Single precision, as the run lane computes its rate.
        const float e = static_cast<float>(itemV->values[i]);
        const float v = itemDB->speed[i];
        // Amounts to e * v / 20, one payment per 20-unit lap: 100 per lap at speed 2 is 100 / 5 *
        // 0.5 = 10 a second, and 3 such items give 30. A speed of 0 makes the divisor infinite and
        // adds 0.
        calc += e / (10.0f / v) * 0.5f * static_cast<float>(c);
    }
    return true;
}

// Opens the panel but does not close it: `show` as false leaves its state alone.
void Gift::Offer(std::int64_t amount, bool show) {
    giftMoney = FormatInt(amount);
    prefs().SetString(kGiftMoney, giftMoney);
    if (show && gift) gift->SetActive(true);
}

void Gift::TakeMoment(const DateTime& now) {
    hour = now.hour;
    minute = now.minute;
    day = now.day;
    month = now.month;
    year = now.year;
}

// Writes to the store only. The fields must keep the last run's moment until StartDelay has used
// it.
void Gift::GiftComplete() {
    const DateTime now = engine().device().Now();
    PrefStore& p = prefs();
    p.SetInt(kDay, now.day);
    p.SetInt(kMonth, now.month);
    p.SetInt(kYear, now.year);
    p.SetInt(kHour, now.hour);
    p.SetInt(kMinute, now.minute);
}

// Reads the amount back from `giftMoney`. Text that is no number, or that has no short form,
// leaves the shown text as it was.
void Gift::Digits() {
    if (!ms) return Log("Gift: no MoneySystem for the short money form");
    std::int64_t v = 0;
    if (!ParseInt64(giftMoney, v)) return;
    money = v;
    MoneySystem::ShortForm form;
    if (!MoneySystem::FormatShort(money, giftMoney, ms->currencyCharacter, form)) return;
    digitsControl = form.digitsControl;
    currency = form.currency;
    // Set here but not cleared again, so it stays 1 for later, shorter amounts.
    if (form.digits >= 9) parse64 = 1;
    if (giftMoneyText) giftMoneyText->text = form.text;
    digits = 0;
}

const char* Gift::BadStoredKey() const {
    const PrefStore& p = prefs();
    for (const char* key : {kYear, kMonth, kDay, kHour, kMinute}) {
        // A missing key counts as bad as well as one of another type, so a store without any saved
        // moment yields "year".
        const auto v = p.Get(key);
        if (!v || !std::holds_alternative<std::int32_t>(*v)) return key;
    }
    if (year < 1 || year > 9999) return kYear;
    if (month < 1 || month > 12) return kMonth;
    // Year and month are checked first because the length of the month depends on both: 29
    // February passes for 2024 and fails for 2023.
    if (day < 1 || day > DateTime::DaysInMonth(year, month)) return kDay;
    if (hour < 0 || hour > 23) return kHour;
    if (minute < 0 || minute > 59) return kMinute;
    return nullptr;
}

std::int64_t Gift::GiftAmount(double perSecond, int minutes) {
    // Rounded up, so a small income still pays: 0.01 a second for 1 minute is 0.6 and gives 1.
    const double g = std::ceil(perSecond * 60.0 * minutes);
    if (!(g > 0.0)) return 0;  // NaN too
    // 2^63: the first double past the 64-bit limit.
    if (g >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    // Both limits are dealt with above because casting a double outside the 64-bit range is
    // undefined.
    return static_cast<std::int64_t>(g);
}

std::string Gift::AwayText(int minutesAway, int daysAway) {
    if (minutesAway == kAnotherDay && daysAway <= 1) return "away since yesterday";
    std::string text = "away ";
    // Tested before the minutes, since kAnotherDay is -1 and would pass as less than 60. On the
    // same date 59 reads "59 min", 60 reads "1 h" and 135 reads "2 h 15 min".
    if (minutesAway == kAnotherDay) {
        text.append(FormatInt(daysAway)).append(" days");
    } else if (minutesAway < 60) {
        text.append(FormatInt(minutesAway)).append(" min");
    } else {
        text.append(FormatInt(minutesAway / 60)).append(" h");
        if (minutesAway % 60 != 0)
            text.append(" ").append(FormatInt(minutesAway % 60)).append(" min");
    }
    return text;
}

void Gift::Register(ComponentRegistry& r) {
    r.AddField("itemDB", &Gift::itemDB);
    r.AddField("s", &Gift::s);
    r.AddField("itemV", &Gift::itemV);
    r.AddField("hour", &Gift::hour);
    r.AddField("minute", &Gift::minute);
    r.AddField("day", &Gift::day);
    r.AddField("month", &Gift::month);
    r.AddField("year", &Gift::year);
    r.AddField("calc", &Gift::calc);
    r.AddField("gift", &Gift::gift);
    r.AddField("giftMoneyText", &Gift::giftMoneyText);
    r.AddField("giftMoney", &Gift::giftMoney);
    r.AddField("digits", &Gift::digits);
    r.AddField("digitsControl", &Gift::digitsControl);
    r.AddField("parse64", &Gift::parse64);
    r.AddField("currency", &Gift::currency);
    r.AddField("money", &Gift::money);
    r.AddField("ms", &Gift::ms);
    r.AddField("awayText", &Gift::awayText);
    r.AddField("minutesAway", &Gift::minutesAway);

    // These take no arguments and work on the fields, so Digits called by name formats whatever
    // `giftMoney` holds then.
    r.AddMethod<Gift>("StartDelay", &Gift::StartDelay);
    r.AddMethod<Gift>("GiftComplete", &Gift::GiftComplete);
    r.AddMethod<Gift>("Digits", &Gift::Digits);
}

}  // namespace qv

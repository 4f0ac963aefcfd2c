#pragma once

#include <cstdint>
#include <string>

#include "platform/Component.h"

namespace qv {

class Constants;
class GameObject;
class ItemDataBase;
class ItemValue;
class MoneySystem;
class Text;
struct DateTime;

// The offline gift: what the board would have earned on the run lane while the game was
// closed, at most an hour's worth, offered 1.5 s after start. The moment of every frame is
// stored so the next start knows when the game last ran.
class Gift : public Component {
    QV_COMPONENT(Gift)
  public:
    static constexpr float kDelaySeconds = 1.5f;
    static constexpr int kFullMinutes = 120;  // above this, the gift is an hour's worth
    static constexpr int kPaidMinutes = 60;
    static constexpr int kAnotherDay = -1;  // `minutesAway` when the last run was on another date

    ItemDataBase* itemDB = nullptr;
    Constants* s = nullptr;
    ItemValue* itemV = nullptr;
    int hour = 0;
    int minute = 0;
    int day = 0;
    int month = 0;
    int year = 0;
    double calc = 0.0;  // gift income per second
    GameObject* gift = nullptr;
    Text* giftMoneyText = nullptr;
    std::string giftMoney;
    int digits = 0;
    int digitsControl = 0;
    int parse64 = 0;
    std::string currency;
    std::int64_t money = 0;
    MoneySystem* ms = nullptr;
    // The panel's "away 45 min" line.
    Text* awayText = nullptr;
    // Minutes between the last run and this start on the same date, kAnotherDay for an
    // earlier date; 0 until measured.
    int minutesAway = 0;

    void OnStart() override;
    void Update(float dt) override;

    // Works out and offers the gift.
    void StartDelay();
    // Stores the current moment.
    void GiftComplete();
    // Shows `giftMoney` in the short money form.
    void Digits();

    // "away 45 min", "away 2 h", "away since yesterday", "away 3 days".
    static std::string AwayText(int minutesAway, int daysAway);
    // ceil(perSecond * 60 * minutes), 0 for anything not above 0, at most the 64-bit limit.
    static std::int64_t GiftAmount(double perSecond, int minutes);

  private:
    // The name of the first stored key that cannot be part of a real moment, or null.
    const char* BadStoredKey() const;
    void OfferGift(const DateTime& now);
    bool IncomePerSecond();
    void Offer(std::int64_t amount, bool show);
    void TakeMoment(const DateTime& now);

    // Read on start, before the first frame stores a new moment over the old one.
    const char* badKey_ = nullptr;
};

}  // namespace qv

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"

namespace qv {

class Constants;
class GameObject;
class Text;

// Keeps the money label, and its copy inside the shop, in the short money form. Money itself
// lives only in the store, as decimal text. Also owns the suffix table every price label uses.
class MoneySystem : public Component {
    QV_COMPONENT(MoneySystem)
  public:
    // What one use of the short money format produces.
    struct ShortForm {
        std::string text;
        int digits = 0;         // decimal digits of the amount; 0 for zero and below
        int digitsControl = 0;  // layout code: 4, 5 or 6 keeps that many characters + 1
        std::string currency;   // the suffix; empty below seven digits
    };

    Constants* s = nullptr;
    Text* Money = nullptr;
    std::int64_t money = 0;
    int digits = 0;
    std::string currency;
    std::vector<std::string> currencyCharacter;
    int digitsControl = 0;
    int parse64 = 0;
    GameObject* Store = nullptr;
    Text* MoneyStore = nullptr;

    void Update(float dt) override;

    // Reads "Money" and writes its short form into the money label.
    void Digits();

    // The amount under "Money". While the stored text is damaged (not a 64-bit number) this is
    // the last good amount, so a payout writes a sound value back instead of being lost; the
    // damaged text is logged once.
    std::int64_t ReadMoney();
    // Writes a new amount under "Money" and remembers it as the last good one.
    void WriteMoney(std::int64_t amount);

    // The short money format of amount `v` read from `source`. Below four digits (zero and
    // negative amounts included) the source text is shown as it is. False, with `out`
    // untouched, when `suffixes` has no entry for the amount's digit count.
    static bool FormatShort(std::int64_t v, std::string_view source,
                            const std::vector<std::string>& suffixes, ShortForm& out);

    // One entry per digit count from 7 to 19: every positive 64-bit amount has its suffix.
    static std::vector<std::string> DefaultSuffixes();

  private:
    bool ShowMoney();

    std::string stored_;    // the last text read from the store
    std::string badMoney_;  // the damaged text last logged
    bool damaged_ = false;
};

}  // namespace qv

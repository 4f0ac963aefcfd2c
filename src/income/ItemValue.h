#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace qv {

class Constants;
class GameObject;
class MoneySystem;

// The run lane's pay point and the earnings table: element k of `values` is what a runner of
// kind k pays per lap; element 0 holds the table's count line. A runner entering the pay
// point's zone earns its kind's amount, times "airGift".
class ItemValue : public Component {
    QV_COMPONENT(ItemValue)
  public:
    Constants* s = nullptr;
    std::vector<std::int64_t> values;
    static std::vector<std::string> textArray;
    std::string itemEarningAsset;
    std::uint64_t lapsPaid = 0;  // since the scene loaded: each one rings a coin

    void OnCreate() override;
    void OnStart() override;
    void OnTriggerEnter(GameObject& other) override;

  private:
    MoneySystem* ms_ = nullptr;  // keeps the last good amount while "Money" is damaged
};

}  // namespace qv

/*
 * Fills one named item record; the initialisers follow the struct's declaration order, so exp
 * comes after earning and level, unlike in the parameters.
 */
#include "state/Item.h"

#include <utility>

#include "platform/NumberText.h"

namespace qv {

Item::Item(std::string name, int id, int value, int maxStack, std::int64_t exp, int earning,
           int level)
    : itemName(std::move(name)),
      itemId(id),
      itemValue(value),
      itemMaxStack(maxStack),
      itemEarning(earning),
      itemLevel(level),
      itemExp(exp),
      itemImage(FormatInt(id)),
      itemModel("a") {}

}  // namespace qv

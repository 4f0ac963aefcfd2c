/*
 * Publishes the state of a LevelSystem to the component registry by name, along with the two
 * methods that can be called by name. Plain numbers are registered through member pointers.
 * Pointers and vectors go through small lambdas that take the component by const reference and
 * hand the member to a helper that makes a value of it. The lambdas capture nothing, so
 * registration needs no LevelSystem to exist yet.
 */
#include "board/Inventory.h"
#include "income/IncomeFields.h"
#include "income/LevelSystem.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "state/Constants.h"

namespace qv {

void RegisterLevelSystem(ComponentRegistry& r) {
    using L = LevelSystem;
    r.AddField<L>("s", [](const L& l) { return ComponentValue(l.s); });
    r.AddField<L>("env", [](const L& l) { return ComponentValue(l.env); });
    r.AddField("percent", &L::percent);
    r.AddField<L>("levelSlider", [](const L& l) { return SliderValue(l.levelSlider); });
    r.AddField<L>("levelText", [](const L& l) { return TextValue(l.levelText); });
    r.AddField<L>("levelUpText", [](const L& l) { return TextValue(l.levelUpText); });
    r.AddField<L>("levelName", [](const L& l) { return TextValue(l.levelName); });
    r.AddField<L>("levelUpName", [](const L& l) { return TextValue(l.levelUpName); });
    r.AddField<L>("levelUpDesc", [](const L& l) { return TextValue(l.levelUpDesc); });
    r.AddField<L>("levelUpDate", [](const L& l) { return TextValue(l.levelUpDate); });
    // These tables are passed whole, so entry 0, which holds the count, goes along with the
    // per-level entries.
    r.AddField<L>("levelNames", [](const L& l) { return ListValue(l.levelNames); });
    r.AddField<L>("levelDesc", [](const L& l) { return ListValue(l.levelDesc); });
    r.AddField<L>("levelDate", [](const L& l) { return ListValue(l.levelDate); });
    r.AddField<L>("levelReq", [](const L& l) { return ListValue(l.levelReq); });
    r.AddField<L>("levelUp", [](const L& l) { return ObjectValue(l.levelUp); });
    r.AddField<L>("award", [](const L& l) { return ObjectValue(l.award); });
    r.AddField<L>("awardText", [](const L& l) { return TextValue(l.awardText); });
    r.AddField<L>("NewItemMerge", [](const L& l) { return ObjectValue(l.NewItemMerge); });
    // The three merge pictures use ObjectImageValue, unlike levelUp, award and NewItemMerge, which
    // use ObjectValue.
    r.AddField<L>("NewItemMergeImage1",
                  [](const L& l) { return ObjectImageValue(l.NewItemMergeImage1); });
    r.AddField<L>("NewItemMergeImage2",
                  [](const L& l) { return ObjectImageValue(l.NewItemMergeImage2); });
    r.AddField<L>("NewItemMergeImage3",
                  [](const L& l) { return ObjectImageValue(l.NewItemMergeImage3); });
    // ObjectList takes vectors of object pointers; ListValue serves the vectors of strings and
    // numbers.
    r.AddField<L>("levelBg", [](const L& l) { return ObjectList(l.levelBg); });
    r.AddField("level", &L::level);
    r.AddField("levelControl", &L::levelControl);
    r.AddField<L>("items", [](const L& l) { return ListValue(l.items); });

    r.AddMethod<L>("LevelInfo", &L::LevelInfo);
    r.AddMethod<L>("LevelUpExit", &L::LevelUpExit);
}

}  // namespace qv

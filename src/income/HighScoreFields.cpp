/*
 * Makes the score readable by name, together with its two per-level lists, which go through
 * ListValue. Both scoring calls can be run by name and then change the saved score.
 */
#include "income/HighScore.h"
#include "income/IncomeFields.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"

namespace qv {

void RegisterHighScore(ComponentRegistry& r) {
    using H = HighScore;
    r.AddField<H>("levelAddScore", [](const H& h) { return ListValue(h.levelAddScore); });
    r.AddField<H>("levelGiftScore", [](const H& h) { return ListValue(h.levelGiftScore); });
    r.AddField("score", &H::score);

    r.AddMethod<H>("UpdateScore", &H::UpdateScore);
    r.AddMethod<H>("LevelGiftScore", &H::LevelGiftScore);
}

}  // namespace qv

/*
 * Adds points to the saved score, taking the amount from a list by the current level. Both public
 * calls end in AddScore, which works from the stored score and level, so `score` is merely a copy
 * of the last sum written. A level gift is paid once, guarded by two stored marks per level.
 */
#include "income/HighScore.h"

#include <limits>

#include "platform/ComponentRegistry.h"
#include "platform/FieldValues.h"
#include "platform/NumberText.h"
#include "platform/PrefStore.h"

namespace qv {

void HighScore::UpdateScore() {
    AddScore(levelAddScore);
}

void HighScore::LevelGiftScore() {
    PrefStore& p = prefs();
    const std::string level = FormatInt(p.GetInt("level"));
    const std::string collected = kGiftCollected + level;
    if (p.GetInt("LevelGift" + level) != 1 || p.GetInt(collected) == 1) return;
    AddScore(levelGiftScore);
    // Set even if the level has no gift entry. LevelSystem::LevelGift reads this mark to take the
    // award away.
    p.SetInt(collected, 1);
}

void HighScore::AddScore(const std::vector<std::int32_t>& perLevel) {
    PrefStore& p = prefs();
    const std::int64_t current = p.GetInt("score");
    // Level 3 reads entry 2. Widened before the subtraction, so that the lowest 32-bit level
    // cannot overflow.
    const std::int64_t index = std::int64_t{p.GetInt("level")} - 1;
    // A level without an entry adds nothing.
    if (index < 0 || index >= static_cast<std::int64_t>(perLevel.size())) return;
    // The key holds 32 bits: the sum stops at the limits instead of wrapping.
    std::int64_t sum = current + perLevel[static_cast<std::size_t>(index)];
    if (sum > std::numeric_limits<std::int32_t>::max())
        sum = std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min())
        sum = std::numeric_limits<std::int32_t>::min();
    score = static_cast<std::int32_t>(sum);
    p.SetInt("score", score);
}

void HighScore::Register(ComponentRegistry& r) {
    r.AddField("levelAddScore", &HighScore::levelAddScore);
    r.AddField("levelGiftScore", &HighScore::levelGiftScore);
    r.AddField("score", &HighScore::score);

    r.AddMethod<HighScore>("UpdateScore", &HighScore::UpdateScore);
    r.AddMethod<HighScore>("LevelGiftScore", &HighScore::LevelGiftScore);
}

}  // namespace qv

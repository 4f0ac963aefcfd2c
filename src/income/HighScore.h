#pragma once

#include <cstdint>
#include <vector>

#include "platform/Component.h"

namespace qv {

// The score: every merge adds the current level's share, kept under "score".
class HighScore : public Component {
    QV_COMPONENT(HighScore)
  public:
    std::vector<std::int32_t> levelAddScore;   // per merge, index = level - 1
    std::vector<std::int32_t> levelGiftScore;  // per level gift, index = level - 1
    std::int32_t score = 0;                    // the last value written

    // Called by the board after every merge.
    void UpdateScore();
    // Bound to the level gift's button in the scene. Pays only for a gift the board granted
    // at the current level, once.
    void LevelGiftScore();

    // Key prefix, followed by a level: 1 once that level's gift score was paid.
    static constexpr const char* kGiftCollected = "LevelGiftCollected";

  private:
    void AddScore(const std::vector<std::int32_t>& perLevel);
};

}  // namespace qv

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace qv {

class Constants;
class GameObject;
class Inventory;
class Slider;
class Text;

// Levels (eras): every new highest kind fills an equal share of the level bar; a full bar
// raises the level, shows the level-up screen and the next era's background, and levels 2
// to 5 grant board slots. After the tutorial each new kind is announced with a short merge
// picture. Per-level arrays are indexed by level number; entry 0 holds the table's count.
class LevelSystem : public Component {
    QV_COMPONENT(LevelSystem)
  public:
    static constexpr float kAnnouncementSeconds = 2.3f;

    Constants* s = nullptr;
    Inventory* env = nullptr;
    float percent = 0.0f;
    Slider* levelSlider = nullptr;
    Text* levelText = nullptr;
    Text* levelUpText = nullptr;
    Text* levelName = nullptr;
    Text* levelUpName = nullptr;
    Text* levelUpDesc = nullptr;
    Text* levelUpDate = nullptr;
    std::vector<std::string> levelNames;
    std::vector<std::string> levelDesc;
    std::vector<std::string> levelDate;
    std::vector<std::int32_t> levelReq;
    GameObject* levelUp = nullptr;
    GameObject* award = nullptr;
    Text* awardText = nullptr;  // what the award gives
    GameObject* NewItemMerge = nullptr;
    GameObject* NewItemMergeImage1 = nullptr;
    GameObject* NewItemMergeImage2 = nullptr;
    GameObject* NewItemMergeImage3 = nullptr;
    std::vector<GameObject*> levelBg;  // index = level - 1
    int level = 0;
    int levelControl = 0;
    std::vector<std::string> items;  // picture of each kind, index = kind - 1
    static std::vector<std::string> textArray;

    void OnCreate() override;
    void OnStart() override;
    void Update(float dt) override;

    // Shows the level screen for the current level.
    void LevelInfo();
    // Closes the level screen.
    void LevelUpExit();

  private:
    // The level step; false where it stopped at a missing entry or a damaged key.
    bool LevelStep();
    bool NewKind(int L);
    bool LevelUpStep(int L);
    void LevelGift(int L);
    void Announce(int kind);
    Task Announcement();
    // Entry L of a per-level array; nullptr (logged once per level) when the tables have none.
    template <class T>
    const T* Entry(const std::vector<T>& table, std::int64_t index, const char* what);
    GameObject* Background(std::int64_t index);
    bool Damaged(const char* key);
    void Problem(const std::string& line);

    std::vector<std::string> reported_;
};

}  // namespace qv

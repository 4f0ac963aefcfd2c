#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"

namespace qv {

class GameObject;
class InputField;
class ScrollView;
class Text;

// The registration screen's country picker: a tap on its caption opens a scrolling list of
// country names over the screen, a search field above it narrows the list as the player
// types (any part of a name, ignoring case), and a tap on a name puts it in the caption.
class CountryPicker : public Component {
    QV_COMPONENT(CountryPicker)
  public:
    Text* caption = nullptr;      // reads the picked country
    GameObject* panel = nullptr;  // the list and its search field
    InputField* search = nullptr;
    ScrollView* view = nullptr;
    GameObject* content = nullptr;  // one row per country, named by it

    void Open();
    void Close();
    void Pick(const std::string& name);
    // The names shown for the search text as it stands.
    std::vector<std::string> Shown() const;

    void Update(float dt) override;

    // Whether `name` contains `query`, ignoring the case of ASCII letters.
    static bool Matches(std::string_view name, std::string_view query);

  private:
    void Filter();
    std::string filtered_;  // the search text the rows were last shown for
};

}  // namespace qv

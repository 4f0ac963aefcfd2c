/*
 * Shows a panel of named rows, narrows them by the search text and copies the picked name into the
 * caption. Filter alone decides which rows are active; Open calls it directly, and Update calls it
 * when the text differs from filtered_. Shown reads the result back from the rows' active flags,
 * so no separate list is kept.
 */
#include "scenes/CountryPicker.h"

#include <cctype>

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/InputField.h"
#include "platform/Text.h"
#include "platform/widgets/ScrollView.h"

namespace qv {

bool CountryPicker::Matches(std::string_view name, std::string_view query) {
    if (query.size() > name.size()) return false;
    auto lower = [](char c) {
        // The cast matters: std::tolower is undefined for negative values, which a plain char of a
        // UTF-8 name can hold.
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    // Tries each start in turn: "land" is found in "Finland" at 3. An empty query matches at once,
    // so a cleared search shows every row.
    for (std::size_t at = 0; at + query.size() <= name.size(); ++at) {
        std::size_t i = 0;
        while (i < query.size() && lower(name[at + i]) == lower(query[i])) ++i;
        if (i == query.size()) return true;
    }
    return false;
}

void CountryPicker::Open() {
    if (!panel) return;
    panel->SetActive(true);
    if (search) {
        search->SetText("");
        search->Focus(true);
    }
    // Called directly because Update would see no change if the last filter was empty too, and the
    // list would keep its old scroll offset.
    Filter();
}

void CountryPicker::Close() {
    if (search) search->EndEdit();
    if (panel) panel->SetActive(false);
}

void CountryPicker::Pick(const std::string& name) {
    // An empty name leaves the caption as it was, but the panel still closes.
    if (caption && !name.empty()) caption->text = name;
    Close();
}

std::vector<std::string> CountryPicker::Shown() const {
    std::vector<std::string> names;
    if (!content) return names;
    for (const auto& row : content->children())
        if (row->activeSelf()) names.push_back(row->name());
    return names;
}

void CountryPicker::Update(float) {
    if (panel && panel->activeInHierarchy() && search && search->text != filtered_) Filter();
}

void CountryPicker::Filter() {
    // Recorded before the content check, so that without content Update does not call Filter again
    // each frame.
    filtered_ = search ? search->text : std::string();
    if (!content) return;
    for (const auto& row : content->children()) row->SetActive(Matches(row->name(), filtered_));
    if (view) view->ScrollTo(0.0f);
}

void CountryPicker::Register(ComponentRegistry& r) {
    r.AddMethod("Open", &CountryPicker::Open);
    r.AddMethod("Close", &CountryPicker::Close);
    // An argument that is not a string is ignored and the panel stays open.
    r.AddMethod<CountryPicker>("Pick", [](CountryPicker& p, const Arg& a) {
        if (const auto* name = std::get_if<std::string>(&a)) p.Pick(*name);
    });
    r.AddField("caption", &CountryPicker::caption);
    r.AddField("panel", &CountryPicker::panel);
    r.AddField("search", &CountryPicker::search);
    r.AddField("view", &CountryPicker::view);
    r.AddField("content", &CountryPicker::content);
    r.AddField<CountryPicker>("shown", [](const CountryPicker& p) { return ListValue(p.Shown()); });
}

}  // namespace qv

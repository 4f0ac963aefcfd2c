#include "state/Constants.h"

#include "state/TableReader.h"

namespace qv {

std::vector<std::string> Constants::textArray;

void Constants::OnCreate() {
    TableReader config(*this, "textFiles/config", textArray);
    if (!config.ok()) return;
    configAsset = config.text();
    if (!config.Int32(7, totalItem)) return;
    config.Int32(9, videoGiftNumber);
}

}  // namespace qv

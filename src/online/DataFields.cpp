#include "online/Data.h"
#include "online/ProfileSyncFields.h"

namespace qv {

void RegisterData(ComponentRegistry& r) {
    using D = Data;
    AddProfileFields<D>(r);
    // Only Data's: the country, the advert count and the score exchange.
    r.AddField<D>("playerCountry", [](const D&) { return Value(D::playerCountry); });
    r.AddField<D>("totalAdsNumber", [](const D&) { return Value(D::totalAdsNumber); });
    r.AddField<D>("country", [](const D& d) { return TextValue(d.country); });
    r.AddField<D>("userScore", [](const D& d) { return UserScoreValue(d.userScore); });
    r.AddField("firebaseLink", &D::firebaseLink);

    r.AddMethod("OnGetScore", &D::OnGetScore);
}

}  // namespace qv

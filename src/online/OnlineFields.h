#pragma once

#include "platform/Value.h"

namespace qv {

class ComponentRegistry;
class User;
class UserScore;

// Readable fields and operations of the profile components, each beside its class.
void RegisterData(ComponentRegistry& registry);
void RegisterLeaderboard(ComponentRegistry& registry);

// A record as the database holds it: its members in order.
Value UserValue(const User& user);
Value UserScoreValue(const UserScore& score);

}  // namespace qv

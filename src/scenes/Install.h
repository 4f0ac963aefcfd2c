#pragma once

namespace qv {

class GameHost;

// Puts the game into a host: its built-in resources, its component operations and its scenes.
void InstallQuorvane(GameHost& host);

}  // namespace qv

#pragma once

namespace qv {

class GameHost;

// Puts the game into a host: its built-in resources, its art, its sounds and its scenes. Its
// component types need no list here: each makes itself known from its own class.
void InstallQuorvane(GameHost& host);

}  // namespace qv

#pragma once

#include <string>

namespace qv {

class PrefStore;

// The board's whole saved form: for every kind k, the key k in decimal holds how many items
// of kind k are on the board.
std::string KindKey(int kind);

// Adds `delta` to the board count of `kind`. Counts and counters saturate at the 32-bit
// limits rather than wrap, whatever a damaged save holds.
void AddBoardCount(PrefStore& prefs, int kind, int delta);
int SaturatingAdd(int a, int b);

}  // namespace qv

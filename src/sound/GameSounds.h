#pragma once

#include "platform/audio/Synth.h"

namespace qv {

// What the game sounds like: every sound by the name the game plays it by, and the music.
SoundBook GameSoundBook();

// The merge sound's pitch for the kind a merge made: rising with the kind, in steps of a
// major pentatonic scale, quickly over the first kinds and slowly later, two octaves in all.
float MergePitch(int kind);

}  // namespace qv

/*
 * Notes each started sound's name and pitch up to kKept entries, then only counts.
 */
#include "platform/headless/RecordingAudioService.h"

namespace qv {

void RecordingAudioService::OnPlay(std::size_t sound, float pitch) {
    if (started.size() >= kKept) {
        ++notKept;
        return;
    }
    started.push_back({book().sounds[sound].name, pitch});
}

}  // namespace qv

#include "platform/web/WebAudioService.h"

#include <vector>

extern "C" {
int qv_audio_start(int rate);
void qv_audio_clear();
void qv_audio_clip(int index, const float* samples, int length, int ducks);
void qv_audio_music(const float* samples, int length);
void qv_audio_play(int index, float pitch);
void qv_audio_switches(int soundOn, int musicOn, int suspended);
}

namespace qv {

WebAudioService::WebAudioService() : available_(qv_audio_start(kRate) != 0) {}

void WebAudioService::OnLoad(const SoundBook& book) {
    if (!available_) return;
    qv_audio_clear();
    // The page copies each buffer, so one scratch vector at a time is enough.
    for (std::size_t i = 0; i < book.sounds.size(); ++i) {
        const std::vector<float> pcm = RenderSound(book.sounds[i], kRate);
        qv_audio_clip(static_cast<int>(i), pcm.data(), static_cast<int>(pcm.size()),
                      book.sounds[i].ducksMusic ? 1 : 0);
    }
    music_ = std::make_unique<SoundRender>(book.music, kRate);
}

void WebAudioService::OnAdvance() {
    if (!music_ || !music_->Step(kMusicSamplesPerFrame)) return;
    const std::vector<float> music = music_->Take();
    music_.reset();
    qv_audio_music(music.data(), static_cast<int>(music.size()));
}

void WebAudioService::OnPlay(std::size_t sound, float pitch) {
    if (available_) qv_audio_play(static_cast<int>(sound), pitch);
}

void WebAudioService::OnSwitches() {
    if (available_) qv_audio_switches(soundOn() ? 1 : 0, musicOn() ? 1 : 0, suspended() ? 1 : 0);
}

}  // namespace qv

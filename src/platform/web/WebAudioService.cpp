#include "platform/web/WebAudioService.h"

#include <utility>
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

namespace {
// Samples a frame may make of the sounds, then of the music: the desktop's share of music a
// frame is a long task for a slow phone's script, and the music is heard only from the
// first touch on.
constexpr std::size_t kClipSamplesPerFrame = 30000;
constexpr std::size_t kPageMusicSamplesPerFrame = 20000;
}  // namespace

void WebAudioService::OnLoad(const SoundBook& book) {
    if (!available_) return;
    qv_audio_clear();
    made_.assign(book.sounds.size(), false);
    nextClip_ = 0;
    // Made after the sounds: even its empty buffer is a lot to clear during the start.
    music_.reset();
    musicWaits_ = true;
}

void WebAudioService::MakeClip(std::size_t i) {
    const SynthSound& sound = book().sounds[i];
    // The page copies each buffer, so one scratch vector at a time is enough.
    const std::vector<float> pcm = RenderSound(sound, kRate);
    qv_audio_clip(static_cast<int>(i), pcm.data(), static_cast<int>(pcm.size()),
                  sound.ducksMusic ? 1 : 0);
    made_[i] = true;
}

void WebAudioService::OnAdvance() {
    if (holdMaking_) return;
    std::size_t samples = 0;
    for (; nextClip_ < made_.size() && samples < kClipSamplesPerFrame; ++nextClip_) {
        if (made_[nextClip_]) continue;
        MakeClip(nextClip_);
        samples += static_cast<std::size_t>(book().sounds[nextClip_].Duration() * kRate);
    }
    if (nextClip_ < made_.size()) return;
    if (std::exchange(musicWaits_, false)) {
        music_ = std::make_unique<SoundRender>(book().music, kRate);
        return;
    }
    if (!music_ || !music_->Step(kPageMusicSamplesPerFrame)) return;
    const std::vector<float> music = music_->Take();
    music_.reset();
    qv_audio_music(music.data(), static_cast<int>(music.size()));
}

void WebAudioService::OnPlay(std::size_t sound, float pitch) {
    if (!available_ || sound >= made_.size()) return;
    if (!made_[sound]) MakeClip(sound);
    qv_audio_play(static_cast<int>(sound), pitch);
}

void WebAudioService::OnSwitches() {
    if (available_) qv_audio_switches(soundOn() ? 1 : 0, musicOn() ? 1 : 0, suspended() ? 1 : 0);
}

}  // namespace qv

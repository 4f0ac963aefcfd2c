#include "platform/sdl/SdlAudioService.h"

#include <SDL.h>

#include <utility>
#include <vector>

namespace qv {

SdlAudioService::SdlAudioService() : mixer_(std::make_unique<Mixer>(kRate)) {}

SdlAudioService::~SdlAudioService() {
    Close();
}

void SdlAudioService::Close() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
}

bool SdlAudioService::Open(std::string& error) {
    if (device_) return true;
    if (!subsystem_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = std::string("no audio: ") + SDL_GetError();
            return false;
        }
        subsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kBufferFrames;
    want.callback = &SdlAudioService::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // SDL converts to whatever the device wants: the mixer always sees its own format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        error = std::string("no audio device: ") + SDL_GetError();
        return false;
    }
    frames_ = have.samples > 0 ? have.samples : kBufferFrames;
    if (const char* d = SDL_GetCurrentAudioDriver()) driver_ = d;
    OnSwitches();
    return true;
}

void SdlAudioService::Callback(void* self, std::uint8_t* stream, int bytes) {
    auto& a = *static_cast<SdlAudioService*>(self);
    const std::uint64_t start = SDL_GetPerformanceCounter();
    const double tick = static_cast<double>(SDL_GetPerformanceFrequency());
    const double buffer = static_cast<double>(a.frames_) / a.rate_;
    // Twice the buffer's length between two calls: the device had nothing to play.
    if (a.restartTiming_.exchange(false, std::memory_order_relaxed)) a.lastCallback_ = 0;
    if (a.lastCallback_ != 0 && (start - a.lastCallback_) / tick > 2.0 * buffer)
        a.underruns_.fetch_add(1, std::memory_order_relaxed);
    a.lastCallback_ = start;
    a.mixer_->Mix(reinterpret_cast<std::int16_t*>(stream), bytes / 2);
    if ((SDL_GetPerformanceCounter() - start) / tick > buffer)
        a.underruns_.fetch_add(1, std::memory_order_relaxed);
    a.callbacks_.fetch_add(1, std::memory_order_relaxed);
}

void SdlAudioService::OnLoad(const SoundBook& book) {
    std::vector<Mixer::Clip> clips;
    for (const SynthSound& s : book.sounds) clips.push_back({RenderSound(s, kRate), s.ducksMusic});
    // Rendered first, handed over under the device's lock: the audio thread never sees a
    // book half replaced, and waits only for a swap. The music follows once it is made.
    if (device_) SDL_LockAudioDevice(device_);
    mixer_->SetClips(std::move(clips));
    mixer_->SetMusic({});
    if (device_) SDL_UnlockAudioDevice(device_);
    music_ = std::make_unique<SoundRender>(book.music, kRate);
}

void SdlAudioService::OnAdvance() {
    if (!music_ || !music_->Step(kMusicSamplesPerFrame)) return;
    std::vector<float> music = music_->Take();
    music_.reset();
    if (device_) SDL_LockAudioDevice(device_);
    mixer_->SetMusic(std::move(music));
    if (device_) SDL_UnlockAudioDevice(device_);
}

void SdlAudioService::OnPlay(std::size_t sound, float pitch) {
    mixer_->Start(sound, pitch);
}

void SdlAudioService::OnSwitches() {
    mixer_->SetSoundOn(soundOn());
    mixer_->SetMusicOn(musicOn());
    mixer_->SetPaused(suspended());
    // Hidden: the device stops asking, so a minimised game costs nothing. The first callback
    // after the return measures from its own start.
    if (!device_) return;
    if (suspended()) {
        SDL_PauseAudioDevice(device_, 1);
    } else {
        restartTiming_.store(true, std::memory_order_relaxed);
        SDL_PauseAudioDevice(device_, 0);
    }
}

}  // namespace qv

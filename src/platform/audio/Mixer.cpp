#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qv {

void Mixer::SetClips(std::vector<Clip> clips) {
    for (Voice& v : voices_) v.clip = nullptr;
    active_.store(0, std::memory_order_relaxed);
    clips_ = std::move(clips);
    // Starts queued for the old clips would address the wrong sounds.
    tail_.store(head_.load(std::memory_order_acquire), std::memory_order_release);
}

void Mixer::SetMusic(std::vector<float> loop) {
    music_ = std::move(loop);
    musicPos_.store(0, std::memory_order_relaxed);
}

void Mixer::Start(std::size_t clip, float pitch, float gain) {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    const std::size_t tail = tail_.load(std::memory_order_acquire);
    if (head - tail >= kQueue) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    queue_[head % kQueue] = {static_cast<std::uint32_t>(clip), pitch, gain};
    head_.store(head + 1, std::memory_order_release);
}

void Mixer::TakeCommands() {
    const std::size_t head = head_.load(std::memory_order_acquire);
    std::size_t tail = tail_.load(std::memory_order_relaxed);
    for (; tail != head; ++tail) {
        const Command c = queue_[tail % kQueue];
        if (c.clip >= clips_.size() || clips_[c.clip].samples.empty()) continue;
        // A free voice, or else the one nearest its end.
        Voice* pick = nullptr;
        double leastLeft = 1e300;
        for (Voice& v : voices_) {
            if (!v.clip) {
                pick = &v;
                break;
            }
            const double left = (v.clip->samples.size() - v.pos) / v.step;
            if (left < leastLeft) {
                leastLeft = left;
                pick = &v;
            }
        }
        *pick = {&clips_[c.clip], 0.0, c.pitch, c.gain};
    }
    tail_.store(tail, std::memory_order_release);
}

void Mixer::MixFloat(float* out, int frames) {
    std::fill(out, out + frames, 0.0f);
    TakeCommands();
    if (paused_.load(std::memory_order_relaxed)) return;  // everything keeps its place
    const bool soundOn = soundOn_.load(std::memory_order_relaxed);
    bool duck = false;
    int active = 0;
    for (Voice& v : voices_) {
        if (!v.clip) continue;
        if (!soundOn) {
            v.clip = nullptr;
            continue;
        }
        duck = duck || v.clip->ducksMusic;
        const std::vector<float>& s = v.clip->samples;
        const double last = static_cast<double>(s.size() - 1);
        const float gain = v.gain * kSoundLevel;
        for (int i = 0; i < frames; ++i) {
            if (v.pos >= last) {
                v.clip = nullptr;
                break;
            }
            // Linear interpolation: pitch comes from the step through the samples.
            const auto at = static_cast<std::size_t>(v.pos);
            const auto frac = static_cast<float>(v.pos - static_cast<double>(at));
            out[i] += (s[at] + (s[at + 1] - s[at]) * frac) * gain;
            v.pos += v.step;
        }
        if (v.clip) ++active;
    }
    active_.store(active, std::memory_order_relaxed);

    const float target = !musicOn_.load(std::memory_order_relaxed) ? 0.0f
                         : duck                                    ? kDuckedLevel
                                                                   : kMusicLevel;
    if (music_.empty() || (target == 0.0f && musicGain_ == 0.0f)) return;
    // About a fifth of a second to reach the target: a duck is heard as a breath, not a cut.
    const float glide = 5.0f / static_cast<float>(rate_);
    std::size_t pos = musicPos_.load(std::memory_order_relaxed);
    for (int i = 0; i < frames; ++i) {
        musicGain_ += std::clamp(target - musicGain_, -glide, glide);
        out[i] += music_[pos] * musicGain_;
        if (++pos == music_.size()) pos = 0;
    }
    // Music switched off keeps its place, and comes back where it left off.
    musicPos_.store(pos, std::memory_order_relaxed);
}

void Mixer::Mix(std::int16_t* out, int frames) {
    // A block at a time through scratch space on the stack: nothing is allocated here.
    constexpr int kBlock = 256;
    float block[kBlock];
    std::uint64_t clipped = 0;
    for (int done = 0; done < frames;) {
        const int n = std::min(kBlock, frames - done);
        MixFloat(block, n);
        for (int i = 0; i < n; ++i) {
            float s = block[i];
            if (s > 1.0f || s < -1.0f) {
                ++clipped;
                s = std::clamp(s, -1.0f, 1.0f);
            }
            out[done + i] = static_cast<std::int16_t>(std::lrintf(s * 32767.0f));
        }
        done += n;
    }
    if (clipped) clipped_.fetch_add(clipped, std::memory_order_relaxed);
}

}  // namespace qv

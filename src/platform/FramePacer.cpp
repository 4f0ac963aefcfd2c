#include "platform/FramePacer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/DrawList.h"

namespace qv {

void FramePacer::FrameDone(bool changed, bool input) {
    if (changed || input)
        still_ = 0;
    else if (still_ < kStillFramesBeforeRest)
        ++still_;
}

void FramePacer::FrameDone(bool changed, bool input, Pace motion, double now) {
    FrameDone(changed, input);
    if (input) fullUntil_ = std::max(fullUntil_, now + kFullAfterInput);
    if (motion == Pace::Full) fullUntil_ = std::max(fullUntil_, now + kFullAfterMotion);
    calmPace_ = motion == Pace::Calm && now >= fullUntil_;
}

double FramePacer::Interval(double untilScheduled) const {
    if (!still()) return kFrame;
    // A timer due sooner than a full frame still waits for the next frame, as at full rate.
    return std::clamp(untilScheduled, kFrame, kStillFrame);
}

double FramePacer::CalmInterval(double untilScheduled) const {
    return std::clamp(untilScheduled, kFrame, kCalmFrame);
}

namespace {

// A hash of what a command shows, a word at a time. Two lists that hash alike show the same,
// bar a collision, which would only cost a frame's pace, never a wrong picture.
struct Hash {
    std::uint64_t h = 0x243F6A8885A308D3ull;
    void Mix(std::uint64_t w) {
        h ^= w;
        h *= 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        std::uint64_t w = 0;
        for (; n >= sizeof w; n -= sizeof w, b += sizeof w) {
            std::memcpy(&w, b, sizeof w);
            Mix(w);
        }
        w = 0;
        if (n) std::memcpy(&w, b, n);
        Mix(w);
    }
    void Word(std::uint32_t w) { Mix(w); }
    void Text(std::string_view s) {
        Word(static_cast<std::uint32_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    void Command(const DrawCommand& c) {
        Word(static_cast<std::uint32_t>(c.kind) | static_cast<std::uint32_t>(c.align) << 8);
        const float numbers[] = {c.rect.x, c.rect.y, c.rect.w, c.rect.h, c.fontSize};
        Bytes(numbers, sizeof numbers);
        for (const Color& k : {c.color, c.color2})
            Word(std::uint32_t{k.r} | std::uint32_t{k.g} << 8 | std::uint32_t{k.b} << 16 |
                 std::uint32_t{k.a} << 24);
        Text(c.picture);
        Text(c.text);
        Word(static_cast<std::uint32_t>(c.caret));
    }
};

}  // namespace

Pace FramePacer::Motion(const DrawList& list,
                        const std::vector<std::pair<std::size_t, std::size_t>>& calm) {
    const std::vector<DrawCommand>& commands = list.commands();
    Hash full, still;
    std::size_t next = 0;
    for (const auto& [first, end] : calm) {
        const std::size_t a = std::min(first, commands.size()), b = std::min(end, commands.size());
        if (a < next) continue;  // spans come in order and never overlap
        for (std::size_t i = next; i < a; ++i) full.Command(commands[i]);
        // Where a calm span stands among the rest counts too: the same picture means the
        // same order.
        full.Word(0xCA1Du);
        for (std::size_t i = a; i < b; ++i) still.Command(commands[i]);
        next = b;
    }
    for (std::size_t i = next; i < commands.size(); ++i) full.Command(commands[i]);
    const bool first = !seen_;
    seen_ = true;
    const bool fullMoved = full.h != fullHash_, calmMoved = still.h != calmHash_;
    fullHash_ = full.h;
    calmHash_ = still.h;
    if (first || fullMoved) return Pace::Full;
    return calmMoved ? Pace::Calm : Pace::None;
}

}  // namespace qv

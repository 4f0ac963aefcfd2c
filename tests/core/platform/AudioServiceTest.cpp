#include "platform/AudioService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/RecordingAudioService.h"

namespace qv {
namespace {

SynthSound Named(const char* name, float length, int maxVoices, float minGap) {
    SynthSound s;
    s.name = name;
    SynthNote n;
    n.length = length;
    s.notes = {n};
    s.maxVoices = maxVoices;
    s.minGap = minGap;
    return s;
}

SoundBook Book() {
    SoundBook b;
    b.sounds = {Named("tick", 0.1f, 3, 0.05f), Named("bell", 1.0f, 1, 0.0f)};
    b.music = Named("music", 4.0f, 1, 0.0f);
    b.music.loop = true;
    b.music.loopLength = 4.0f;
    return b;
}

std::vector<std::string> Names(const RecordingAudioService& a) {
    std::vector<std::string> out;
    for (const auto& s : a.started) out.push_back(s.name);
    return out;
}

TEST(AudioService, SwitchesDecideWhatIsHeard) {
    RecordingAudioService a;
    a.Load(Book());
    EXPECT_TRUE(a.musicPlaying());
    EXPECT_TRUE(a.Play("bell"));
    EXPECT_FALSE(a.Play("nothing by that name"));
    EXPECT_FALSE(a.Play("tick", 0.0f));

    a.SetSoundOn(false);
    a.Advance(5.0);
    EXPECT_FALSE(a.Play("bell"));
    EXPECT_TRUE(a.musicPlaying());  // sound off leaves the music alone
    a.SetSoundOn(true);
    a.SetMusicOn(false);
    EXPECT_FALSE(a.musicPlaying());
    EXPECT_TRUE(a.Play("bell"));  // music off leaves the sounds alone

    a.SetMusicOn(true);
    a.SetSuspended(true);
    a.Advance(5.0);
    EXPECT_FALSE(a.Play("bell"));
    EXPECT_FALSE(a.musicPlaying());
    a.SetSuspended(false);
    EXPECT_TRUE(a.musicPlaying());
    EXPECT_EQ(Names(a), (std::vector<std::string>{"bell", "bell"}));
}

TEST(AudioService, BurstsAreThinnedByVoicesAndGap) {
    RecordingAudioService a;
    a.Load(Book());
    // Fifteen requests on one frame: one start, the rest inside the gap.
    int started = 0;
    for (int i = 0; i < 15; ++i) started += a.Play("tick") ? 1 : 0;
    EXPECT_EQ(started, 1);
    // One request a frame at 60 frames a second for a second: a start every 0.05 s at most,
    // and never more than three sounding.
    started = 0;
    for (int f = 0; f < 60; ++f) {
        a.Advance(1.0 / 60.0);
        started += a.Play("tick") ? 1 : 0;
    }
    EXPECT_GE(started, 10);
    EXPECT_LE(started, 20);
    // A one-voice sound waits for its end, shortened by its pitch.
    a.Advance(1.0);
    EXPECT_TRUE(a.Play("bell", 2.0f));
    a.Advance(0.4);
    EXPECT_FALSE(a.Play("bell"));
    a.Advance(0.11);
    EXPECT_TRUE(a.Play("bell"));
}

TEST(AudioService, SameBookAgainIsNotRenderedAgain) {
    RecordingAudioService a;
    a.Load(Book());
    a.Load(Book());
    EXPECT_EQ(a.loads, 1);
    SoundBook other = Book();
    other.sounds[0].notes[0].hz = 880.0f;
    a.Load(other);
    EXPECT_EQ(a.loads, 2);
}

}  // namespace
}  // namespace qv

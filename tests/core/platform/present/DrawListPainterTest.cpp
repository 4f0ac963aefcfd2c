/*
 * Checks which commands of a draw list are painted, and in what order, when the result of the
 * first few is already kept as a picture. A recording painter exposes the two walks of its base
 * class and turns each callback into a line of text, so a whole walk compares as a list of
 * strings. One sample list serves both tests: the first repaints a small area over the kept
 * picture, the second paints just the commands that go into it.
 */
#include "platform/present/DrawListPainter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

constexpr Color kSolid{255, 255, 255, 255};

// Writes down what the walk asks of a painter, one line a call.
class Recorder : public DrawListPainter {
  public:
    std::vector<std::string> calls;

    void Within(const DrawList& list, Rect area, std::size_t kept) { WalkWithin(list, area, kept); }
    void First(const DrawList& list, std::size_t count) { WalkFirst(list, count); }

  private:
    static std::string At(Rect r) {
        // An unbounded clip starts far to the left, so it is written as a word instead of a huge
        // number.
        if (r.x < -1e8f) return "all";
        return std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y));
    }
    // The result tells the walk whether anything can show inside the clip. The size decides that,
    // though only the corner is written down.
    bool Clip(Rect r) override {
        calls.push_back("clip " + At(r));
        return r.w > 0.0f && r.h > 0.0f;
    }
    void Kept(Rect area) override { calls.push_back("kept " + At(area)); }
    void Fill(Rect r, Color) override { calls.push_back("fill " + At(r)); }
    void Picture(Rect r, std::string_view name, Color) override {
        calls.push_back(std::string(name) + " " + At(r));
    }
    void Gradient(Rect r, Color, Color) override { calls.push_back("gradient " + At(r)); }
    void Text(Rect r, std::string_view text, float, Color, TextAlign, int) override {
        calls.push_back("text " + std::string(text) + " " + At(r));
    }
};

// A backdrop and a panel under a clipped track, a runner on it, then a label.
DrawList Lane(bool cover = false) {
    // The numbers on the right are list indices, so keeping 4 commands means that 0 to 3 are in
    // the kept picture and the walk resumes at 4.
    DrawList d;
    d.Fill({0, 0, 1080, 1920}, kSolid);                                   // 0
    // Half transparent, so the backdrop shows through and a walk with nothing kept has to begin at
    // command 0.
    d.Gradient({0, 400, 1080, 600}, {1, 2, 3, 128}, {});                  // 1
    d.PushClip({0, 400, 1080, 600});                                      // 2
    d.Picture({100, 500, 100, 100}, "track", kSolid);                     // 3
    d.Picture({120, 520, 60, 60}, "runner", kSolid);                      // 4
    d.PopClip();                                                          // 5
    d.Text({0, 100, 1080, 80}, "300", 60.0f, kSolid, TextAlign::Centre);  // 6
    // Opaque and as large as the backdrop, so nothing before it can show.
    if (cover) d.Fill({0, 0, 1080, 1920}, {0, 0, 0, 255});                // 7
    return d;
}

TEST(DrawListPainter, WalksOverAKeptPictureOfTheFirstCommands) {
    // Spans x 110 to 190 and y 510 to 590: it meets the runner, the track and the backdrop, but
    // not the label, which ends at y 180.
    const Rect aroundRunner{110, 510, 80, 80};
    struct Case {
        const char* name;
        bool cover;
        std::size_t kept;
        Rect area;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"nothing kept: from the backdrop",
         false,
         0,
         aroundRunner,
         {"clip all", "fill 0,0", "gradient 0,400", "clip 0,400", "track 100,500", "runner 120,520",
          "clip all"}},
        // The clip in force at the kept end still holds for the runner.
        {"kept up to the runner",
         false,
         4,
         aroundRunner,
         {"kept 110,510", "clip 0,400", "runner 120,520", "clip all"}},
        {"kept up to the clip",
         false,
         2,
         aroundRunner,
         {"kept 110,510", "clip all", "clip 0,400", "track 100,500", "runner 120,520", "clip all"}},
        {"all kept", false, 7, aroundRunner, {"kept 110,510", "clip all"}},
        {"kept, the area meets only the label",
         false,
         4,
         {0, 100, 50, 50},
         {"kept 0,100", "clip 0,400", "clip all", "text 300 0,100"}},
        // A later solid command hides the kept picture: the walk starts there.
        {"a cover over it", true, 4, aroundRunner, {"clip all", "fill 0,0"}},
    };
    for (const Case& c : cases) {
        Recorder r;
        r.Within(Lane(c.cover), c.area, c.kept);
        EXPECT_EQ(r.calls, c.calls) << c.name;
    }
}

TEST(DrawListPainter, PaintsOnlyTheFirstCommandsForTheKeptPicture) {
    Recorder r;
    // Stops after command 3 with the track's clip still set; unlike the walk over an area, no
    // closing clip follows.
    r.First(Lane(), 4);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"clip all", "fill 0,0", "gradient 0,400",
                                                 "clip 0,400", "track 100,500"}));
}

}  // namespace
}  // namespace qv

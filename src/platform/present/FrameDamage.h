#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Engine.h"
#include "platform/Math.h"

namespace qv {

// What changed on the canvas between the last frame's draw list and this one: the places
// of the commands that moved, appeared, went or changed, merged into a few rectangles in
// canvas coordinates. A pixel outside them is painted by the same commands in the same order
// in both frames, so repainting only the rectangles (clipped to them, every command that
// meets them) gives the pixels a full paint would.
//
// Commands are matched in order (the shortest edit between the two lists), so a command
// that only changed its place in the order is damage too. When most of the canvas changed,
// or the lists have too little in common to be worth matching, the frame is a full paint.
class FrameDamage {
  public:
    // Pixels a painter may touch beyond a command's rectangle (antialiased edges).
    static constexpr float kMargin = 2.0f;
    // More rectangles than this are merged into fewer.
    static constexpr std::size_t kMaxRects = 6;
    // Damage over this share of the canvas is painted as a full frame.
    static constexpr float kFullShare = 0.6f;

    enum class Kind : std::uint8_t {
        None,     // nothing on the canvas changed
        Partial,  // repaint `rects()`
        Full,     // repaint everything
    };

    // Compares `list` with the list of the last Update and keeps it for the next one.
    Kind Update(const DrawList& list);
    // The next Update is a full paint (a new window, a lost picture, a resized letterbox).
    void Invalidate() { valid_ = false; }
    // The part of the canvas the screen shows (a tall screen shows more than the layout, above
    // and below it); a change is a full paint.
    void SetView(Rect view);
    Kind kind() const { return kind_; }
    // The damaged rectangles of the last Partial update, within the canvas, disjoint or not.
    const std::vector<Rect>& rects() const { return rects_; }

    // How many of this frame's visible commands, from the first, are those of the last frame
    // (0 after a full update that compared nothing). A painter that keeps a picture of a
    // leading run of commands may reuse it while every frame keeps that run.
    std::size_t unchanged() const { return unchanged_; }
    // Where in this frame's list its first `visible` visible commands end: the index of the
    // next visible command, or the list's size.
    std::size_t CommandsBefore(std::size_t visible) const {
        return visible < last_.size() ? last_[visible].index : listSize_;
    }

    // Where painting `cmd` under `clip` may touch the canvas (empty: nowhere). Texts spill out
    // of their rectangles: a line is taller than a short box, and an unsized box grows.
    static Rect Bounds(const DrawCommand& cmd, Rect clip);

  private:
    struct Entry {
        DrawCommand cmd;  // its views point into the list it came from, or into text_
        Rect clip;
        Rect bounds;
        std::uint64_t hash;
        std::size_t index;  // in its list
    };
    static bool Same(const Entry& a, const Entry& b);
    void Collect(const DrawList& list, std::vector<Entry>& out) const;
    // The shortest edit from last_ to now_; false when it is longer than worth finding.
    bool Diff(std::size_t begin, std::size_t endOld, std::size_t endNew);
    void Damage(const Rect& r);
    void Merge();
    void Keep();

    std::vector<Entry> last_, now_;
    std::string text_;   // last_'s texts and picture names
    std::string spare_;  // the next frame's, once kept
    std::vector<Rect> rects_;
    std::vector<int> trace_;  // the edit search's frontier, one row per edit length
    Rect view_{0.0f, 0.0f, Engine::kCanvasWidth, Engine::kCanvasHeight};
    bool valid_ = false;
    Kind kind_ = Kind::Full;
    std::size_t unchanged_ = 0;
    std::size_t listSize_ = 0;  // the last Update's list
};

}  // namespace qv

#pragma once

#include <cstddef>
#include <string_view>

#include "platform/DrawList.h"
#include "platform/Math.h"

namespace qv {

// What a backend's painter draws a draw list with: one primitive per command, in order. Walk
// turns the list into calls, skipping what a clip with nothing left hides.
class DrawListPainter {
  public:
    virtual ~DrawListPainter() = default;

  protected:
    void Walk(const DrawList& list);
    bool Solid(const DrawCommand& cmd) const;
    // Walk for a repaint of canvas rectangle `area` only: commands that cannot meet it are
    // skipped, and so is all that a later solid command covers. Keeping the paint inside
    // `area` is the painter's part (its Clip). The walk begins with a Clip call.
    void WalkWithin(const DrawList& list, Rect area);
    // The same over a kept picture of the list's first `kept` commands: where no later solid
    // command covers the area, Kept(area) puts that picture there and the walk goes on from
    // command `kept`.
    void WalkWithin(const DrawList& list, Rect area, std::size_t kept);
    // Walk of the list's first `count` commands only (the picture a painter keeps).
    void WalkFirst(const DrawList& list, std::size_t count);

    // Whether the picture's every pixel is solid, drawn untinted: what it covers is hidden.
    virtual bool SolidPicture(std::string_view /*name*/) const { return false; }
    // A command of the area that a solid one covers, so it is not painted this time.
    virtual void Hidden(const DrawCommand& /*cmd*/, Rect /*clip*/) {}
    // The kept picture of the first commands, in `area` (see WalkWithin).
    virtual void Kept(Rect /*area*/) {}

    // Limits what follows to `r` (canvas units, within the canvas); false when nothing of it
    // is left to paint.
    virtual bool Clip(Rect r) = 0;
    virtual void Fill(Rect r, Color c) = 0;
    virtual void Picture(Rect r, std::string_view name, Color tint) = 0;
    virtual void Gradient(Rect r, Color top, Color bottom) = 0;
    // `caret`: a text cursor before this byte (-1: none).
    virtual void Text(Rect r, std::string_view text, float size, Color c, TextAlign align,
                      int caret) = 0;

  private:
    void Paint(const DrawList& list, Rect area, std::size_t from, std::size_t to, Rect clip);
};

}  // namespace qv

#pragma once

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
    // Walk for a repaint of canvas rectangle `area` only: commands that cannot meet it are
    // skipped. Keeping the paint inside `area` is the painter's part (its Clip).
    void WalkWithin(const DrawList& list, Rect area);

    // Limits what follows to `r` (canvas units, within the canvas); false when nothing of it
    // is left to paint.
    virtual bool Clip(Rect r) = 0;
    virtual void Fill(Rect r, Color c) = 0;
    virtual void Picture(Rect r, std::string_view name, Color tint) = 0;
    virtual void Gradient(Rect r, Color top, Color bottom) = 0;
    // `caret`: a text cursor before this byte (-1: none).
    virtual void Text(Rect r, std::string_view text, float size, Color c, TextAlign align,
                      int caret) = 0;
};

}  // namespace qv

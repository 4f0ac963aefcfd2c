#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/DrawList.h"

namespace qv {

// A draw list kept past its frame, with its own copy of every text and picture name, so the
// next frame's list can be told apart from it: a backend skips painting a frame that shows
// exactly what it showed last. Pictures are told apart by name only (they are made when the
// scene is built, never replaced under the same name).
class DrawListCopy {
  public:
    // Forgets the list: the next SameAs is false.
    void Clear();
    void Assign(const DrawList& list);
    // Whether `list` draws exactly the same commands, in the same order.
    bool SameAs(const DrawList& list) const;

  private:
    struct Command {
        DrawCommand base;                          // its views are not used
        std::size_t picture = 0, pictureSize = 0;  // into text_
        std::size_t text = 0, textSize = 0;
    };
    std::vector<Command> commands_;
    std::string text_;
    bool valid_ = false;
};

}  // namespace qv

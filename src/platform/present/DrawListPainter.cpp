/*
 * Replays a draw list as calls to the painter's primitives, leaving out what cannot show.
 * WalkWithin looks for the command to begin at, using the solid commands that cover the area and
 * the kept picture, and Paint runs on from there. Since a Clip command holds until the next one,
 * the walk must also know which clip was in force at the command it begins with.
 */
#include "platform/present/DrawListPainter.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/present/FrameDamage.h"

namespace qv {

void DrawListPainter::Walk(const DrawList& list) {
    WalkWithin(list, {0.0f, 0.0f, Engine::kCanvasWidth, Engine::kCanvasHeight});
}

namespace {
bool Contains(const Rect& outer, const Rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
           outer.y + outer.h >= inner.y + inner.h;
}
}  // namespace

bool DrawListPainter::Solid(const DrawCommand& cmd) const {
    switch (cmd.kind) {
        case DrawCommand::Kind::Fill:
            return cmd.color.a == 255;
        case DrawCommand::Kind::Gradient:
            return cmd.color.a == 255 && cmd.color2.a == 255;
        case DrawCommand::Kind::Picture:
            return cmd.color.a == 255 && SolidPicture(cmd.picture);
        // Text is never taken as solid, and a kind not listed here is treated as see-through,
        // which costs paint but hides nothing.
        default:
            return false;
    }
}

void DrawListPainter::WalkWithin(const DrawList& list, Rect area) {
    WalkWithin(list, area, 0);
}

void DrawListPainter::WalkWithin(const DrawList& list, Rect area, std::size_t kept) {
    const auto& commands = list.commands();
    kept = std::min(kept, commands.size());
    // What lies under a solid command covering the whole area cannot show: the walk starts
    // at the last such command (a full-screen backdrop, the loading cover).
    std::size_t first = 0;
    Rect clip = DrawList::kEverywhere, firstClip = clip, keptClip = clip;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const DrawCommand& cmd = commands[i];
        // Read before command i is applied: if that command is itself a Clip, Paint will apply it.
        if (i == kept) keptClip = clip;
        if (cmd.kind == DrawCommand::Kind::Clip) {
            clip = cmd.rect;
        } else if (Contains(clip, area) && Contains(cmd.rect, area) && Solid(cmd)) {
            // Later matches overwrite earlier ones: with full-screen fills at 0 and 6, the walk
            // begins at 6.
            first = i;
            firstClip = clip;
        }
    }
    // The loop ends before it reaches i == kept when the kept picture holds the whole list.
    if (kept == commands.size()) keptClip = clip;
    // The kept picture holds what the first commands paint: it stands for them unless a
    // later solid command hides it anyway.
    if (kept > 0 && first < kept) {
        // With 5 commands kept and the last covering one at 2, the picture is put down and
        // painting goes on from 5. Were it at 6, the picture would be hidden and painting would
        // begin at 6.
        Kept(area);
        Paint(list, area, kept, commands.size(), keptClip);
        return;
    }
    clip = DrawList::kEverywhere;
    // Reports the skipped commands that meet the area, under the clip each would have had.
    for (std::size_t i = 0; i < first; ++i) {
        const DrawCommand& cmd = commands[i];
        if (cmd.kind == DrawCommand::Kind::Clip)
            clip = cmd.rect;
        else if (FrameDamage::Bounds(cmd, clip).Overlaps(area))
            Hidden(cmd, clip);
    }
    Paint(list, area, first, commands.size(), firstClip);
}

void DrawListPainter::WalkFirst(const DrawList& list, std::size_t count) {
    Paint(list, {0.0f, 0.0f, Engine::kCanvasWidth, Engine::kCanvasHeight}, 0,
          std::min(count, list.commands().size()), DrawList::kEverywhere);
}

void DrawListPainter::Paint(const DrawList& list, Rect area, std::size_t from, std::size_t to,
                            Rect clip) {
    const auto& commands = list.commands();
    // A clip replaces the one before it and does not narrow it, so one call here puts the painter
    // in the right state even when the walk begins midway.
    bool clippedAway = !Clip(clip);
    for (std::size_t i = from; i < to; ++i) {
        const DrawCommand& cmd = commands[i];
        if (cmd.kind == DrawCommand::Kind::Clip) {
            clip = cmd.rect;
            clippedAway = !Clip(cmd.rect);
            continue;
        }
        // Tests the bounds, not cmd.rect, because a text can reach beyond its box.
        if (clippedAway || !FrameDamage::Bounds(cmd, clip).Overlaps(area)) continue;
        switch (cmd.kind) {
            case DrawCommand::Kind::Fill:
                Fill(cmd.rect, cmd.color);
                break;
            case DrawCommand::Kind::Picture:
                Picture(cmd.rect, cmd.picture, cmd.color);
                break;
            case DrawCommand::Kind::Gradient:
                Gradient(cmd.rect, cmd.color, cmd.color2);
                break;
            case DrawCommand::Kind::Text:
                Text(cmd.rect, cmd.text, cmd.fontSize, cmd.color, cmd.align, cmd.caret);
                break;
            case DrawCommand::Kind::Clip:
                break;
        }
    }
}

}  // namespace qv

#include "platform/present/DrawListPainter.h"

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
        default:
            return false;
    }
}

void DrawListPainter::WalkWithin(const DrawList& list, Rect area) {
    const auto& commands = list.commands();
    // What lies under a solid command covering the whole area cannot show: the walk starts
    // at the last such command (a full-screen backdrop, the loading cover).
    std::size_t first = 0;
    Rect clip = DrawList::kEverywhere, firstClip = clip;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const DrawCommand& cmd = commands[i];
        if (cmd.kind == DrawCommand::Kind::Clip) {
            clip = cmd.rect;
        } else if (Contains(clip, area) && Contains(cmd.rect, area) && Solid(cmd)) {
            first = i;
            firstClip = clip;
        }
    }
    clip = DrawList::kEverywhere;
    for (std::size_t i = 0; i < first; ++i) {
        const DrawCommand& cmd = commands[i];
        if (cmd.kind == DrawCommand::Kind::Clip)
            clip = cmd.rect;
        else if (FrameDamage::Bounds(cmd, clip).Overlaps(area))
            Hidden(cmd, clip);
    }
    clip = firstClip;
    bool clippedAway = !Clip(clip);
    for (std::size_t i = first; i < commands.size(); ++i) {
        const DrawCommand& cmd = commands[i];
        if (cmd.kind == DrawCommand::Kind::Clip) {
            clip = cmd.rect;
            clippedAway = !Clip(cmd.rect);
            continue;
        }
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

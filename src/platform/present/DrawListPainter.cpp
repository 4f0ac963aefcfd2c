#include "platform/present/DrawListPainter.h"

#include "platform/Engine.h"
#include "platform/present/FrameDamage.h"

namespace qv {

void DrawListPainter::Walk(const DrawList& list) {
    WalkWithin(list, {0.0f, 0.0f, Engine::kCanvasWidth, Engine::kCanvasHeight});
}

void DrawListPainter::WalkWithin(const DrawList& list, Rect area) {
    bool clippedAway = false;
    Rect clip = DrawList::kEverywhere;
    for (const DrawCommand& cmd : list.commands()) {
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

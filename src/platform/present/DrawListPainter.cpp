#include "platform/present/DrawListPainter.h"

namespace qv {

void DrawListPainter::Walk(const DrawList& list) {
    bool clippedAway = false;
    for (const DrawCommand& cmd : list.commands()) {
        if (cmd.kind == DrawCommand::Kind::Clip) {
            clippedAway = !Clip(cmd.rect);
            continue;
        }
        if (clippedAway) continue;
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

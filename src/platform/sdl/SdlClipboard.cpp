/*
 * Moves text to and from the system clipboard through SDL.
 */
#include "platform/sdl/SdlClipboard.h"

#include <SDL.h>

#include <string>

namespace qv {

bool SdlClipboard::Copy(std::string_view text) {
    // The view may lack a terminator, so a string is made.
    return SDL_SetClipboardText(std::string(text).c_str()) == 0;
}

std::string SdlClipboard::Paste() {
    char* text = SDL_GetClipboardText();
    if (!text) return {};
    std::string out(text);
    SDL_free(text);
    return out;
}

}  // namespace qv

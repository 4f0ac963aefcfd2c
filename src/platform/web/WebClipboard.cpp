/*
 * Hands the page a null-terminated copy of the text, since a string_view need not end in a null.
 */
#include "platform/web/WebClipboard.h"

#include <string>

extern "C" int qv_clipboard_copy(const char* text);

namespace qv {

bool WebClipboard::Copy(std::string_view text) {
    return qv_clipboard_copy(std::string(text).c_str()) != 0;
}

}  // namespace qv

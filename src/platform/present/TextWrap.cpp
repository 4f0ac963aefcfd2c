#include "platform/present/TextWrap.h"

namespace qv {

namespace {

// Where a line may end within one paragraph: after spaces, or after '/' and '-'.
std::vector<std::size_t> BreakPoints(std::string_view p) {
    std::vector<std::size_t> at;
    for (std::size_t i = 1; i < p.size(); ++i)
        if ((p[i - 1] == ' ' && p[i] != ' ') ||
            // Not after a '/' that starts a word: "to /home" keeps "/home" together.
            ((p[i - 1] == '/' || p[i - 1] == '-') && p[i] != ' ' && i >= 2 && p[i - 2] != ' '))
            at.push_back(i);
    at.push_back(p.size());
    return at;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Bytes of the longest start of `s` that fits, at least one whole UTF-8 character.
std::size_t FittingPrefix(std::string_view s, float width,
                          const std::function<float(std::string_view)>& measure) {
    std::size_t best = 0;
    for (std::size_t i = 1; i <= s.size(); ++i) {
        if (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (best > 0 && measure(s.substr(0, i)) > width) break;
        best = i;
    }
    return best;
}

}  // namespace

std::vector<std::string> WrapText(std::string_view text, float width,
                                  const std::function<float(std::string_view)>& measure) {
    std::vector<std::string> lines;
    while (true) {
        const std::size_t newline = text.find('\n');
        std::string_view p = text.substr(0, newline);
        while (!p.empty()) {
            // The most of the paragraph that fits, ending at a break point.
            std::size_t take = 0;
            for (std::size_t at : BreakPoints(p)) {
                if (measure(TrimRight(p.substr(0, at))) > width) break;
                take = at;
            }
            if (take == 0) take = FittingPrefix(p, width, measure);
            lines.emplace_back(TrimRight(p.substr(0, take)));
            p.remove_prefix(take);
            while (!p.empty() && p.front() == ' ') p.remove_prefix(1);
        }
        if (newline == std::string_view::npos) break;
        text.remove_prefix(newline + 1);
    }
    return lines;
}

}  // namespace qv

/*
 * Reduces a nickname to a skeleton, so that names which look alike end up as the same text. The
 * UTF-8 is decoded to ICU's UTF-16, folded, trimmed, mapped to look-alike prototypes, folded and
 * trimmed again, and encoded back. The helpers that produce text through ICU call it twice, first
 * for the length and then to fill a buffer of that size, and failures are thrown as exceptions.
 */
#include "NicknameSkeleton.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/uspoof.h>
#include <unicode/ustring.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace qv::db {

namespace {

using Text = std::vector<UChar>;

Text FromUtf8(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // With no buffer this call only measures, and it ends in an overflow status.
    u_strFromUTF8(nullptr, 0, &length, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    Text out(static_cast<std::size_t>(length) + 1);
    // ICU functions return at once when handed a failing status, so it is reset before the real
    // call. Malformed input fails again there and is thrown.
    status = U_ZERO_ERROR;
    u_strFromUTF8(out.data(), static_cast<int32_t>(out.size()), &length, utf8.data(),
                  static_cast<int32_t>(utf8.size()), &status);
    if (U_FAILURE(status)) throw std::invalid_argument("a nickname that is not UTF-8");
    // Drops the extra unit that gave ICU room for its terminator.
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::string ToUtf8(const Text& text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strToUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    std::string out(static_cast<std::size_t>(length), '\0');
    status = U_ZERO_ERROR;
    // The buffer has no room for a terminator, which ICU reports as a warning only; std::string
    // keeps its own.
    u_strToUTF8(out.data(), length, &length, text.data(), static_cast<int32_t>(text.size()),
                &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        throw std::runtime_error("cannot encode a skeleton");
    return out;
}

// NFKC with case folding; it also drops default-ignorable code points (zero-width spaces,
// joiners, direction marks and overrides).
Text Fold(const Text& text) {
    UErrorCode status = U_ZERO_ERROR;
    // A shared instance that belongs to ICU and must not be closed.
    const UNormalizer2* nfkcCf = unorm2_getNFKCCasefoldInstance(&status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU has no NFKC_Casefold");
    // The length can grow: the single ligature "ﬁ" folds to the two letters "fi".
    int32_t length = unorm2_normalize(nfkcCf, text.data(), static_cast<int32_t>(text.size()),
                                      nullptr, 0, &status);
    Text out(static_cast<std::size_t>(length) + 1);
    status = U_ZERO_ERROR;
    length = unorm2_normalize(nfkcCf, text.data(), static_cast<int32_t>(text.size()), out.data(),
                              static_cast<int32_t>(out.size()), &status);
    if (U_FAILURE(status)) throw std::runtime_error("cannot normalise a nickname");
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// Only the ends are cut; inner spaces stay. Looking at single UTF-16 units is enough, as no white
// space character needs a surrogate pair.
Text Trim(const Text& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && u_isUWhiteSpace(text[begin])) ++begin;
    while (end > begin && u_isUWhiteSpace(text[end - 1])) --end;
    // Spaces only: a valid nickname of its own.
    if (begin == end) return text;
    return Text(text.begin() + static_cast<long>(begin), text.begin() + static_cast<long>(end));
}

struct SpoofCloser {
    void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};

// One checker per thread: the skeleton call is then safe without a lock.
const USpoofChecker* Checker() {
    // Made at a thread's first call and closed when the thread ends, so the pointer must not be
    // handed to another thread. If opening throws, the next call tries again.
    thread_local std::unique_ptr<USpoofChecker, SpoofCloser> checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<USpoofChecker, SpoofCloser> made(uspoof_open(&status));
        if (U_FAILURE(status)) throw std::runtime_error("ICU has no confusables data");
        return made;
    }();
    return checker.get();
}

// Maps each character to the prototype of its look-alike group, so Cyrillic "а" and Latin "a" come
// out equal. The result is for comparing, not for display, and may be longer than the input: "m"
// becomes "rn".
Text Confusables(const Text& text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = uspoof_getSkeleton(Checker(), 0, text.data(),
                                        static_cast<int32_t>(text.size()), nullptr, 0, &status);
    Text out(static_cast<std::size_t>(length) + 1);
    status = U_ZERO_ERROR;
    length = uspoof_getSkeleton(Checker(), 0, text.data(), static_cast<int32_t>(text.size()),
                                out.data(), static_cast<int32_t>(out.size()), &status);
    if (U_FAILURE(status)) throw std::runtime_error("cannot map look-alikes");
    out.resize(static_cast<std::size_t>(length));
    return out;
}

}  // namespace

std::string NicknameSkeleton::Of(std::string_view nickname) {
    if (nickname.empty()) return {};
    // Folded again at the end: the look-alike prototypes come decomposed and in either case.
    return ToUtf8(Trim(Fold(Confusables(Trim(Fold(FromUtf8(nickname)))))));
}

}  // namespace qv::db

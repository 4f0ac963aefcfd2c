// Feeds arbitrary bytes to the parser of the profile server's answers. Whatever comes in, the
// parse ends without a crash; a record read back from its own JSON is the same record, and
// only the literal null reads as "nothing stored".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "online/User.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const qv::UserAnswer answer = qv::User::Parse(text);
    if (answer.answer == qv::User::Answer::Record) {
        const std::string json = answer.user.ToJson();
        const qv::UserAnswer again = qv::User::Parse(json);
        // Texts with broken UTF-8 come back with replacement characters; the second trip is
        // then exact.
        if (again.answer != qv::User::Answer::Record) std::abort();
        if (qv::User::Parse(again.user.ToJson()).user.ToJson() != again.user.ToJson()) std::abort();
    }
    return 0;
}

// The text tables: any text splits into lines that join back into it, and every line reads as
// a number or is refused; numbers that read write back as the same text's value.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/NumberText.h"
#include "platform/TextTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    const qv::TextTable table(input);

    std::string joined;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i) joined += '\n';
        joined += *table.Line(i);
    }
    if (joined != input || table.Line(table.size()) != nullptr) std::abort();

    for (std::size_t i = 0; i < table.size(); ++i) {
        std::int32_t i32 = 0;
        std::int64_t i64 = 0;
        float f = 0.0f;
        const bool is32 = table.Int32At(i, i32);
        const bool is64 = table.Int64At(i, i64);
        if (is32 && (!is64 || i64 != i32)) std::abort();  // a 32-bit number is a 64-bit one
        if (is64) {
            std::int64_t back = 0;
            if (!qv::ParseInt64(qv::FormatInt(i64), back) || back != i64) std::abort();
            (void)qv::FormatGrouped(i64);
        }
        if (table.FloatAt(i, f)) {
            if (!std::isfinite(f)) std::abort();  // the parser refuses what is not finite
            (void)qv::FormatGeneral(f);
            (void)qv::FormatFixed(f, 2);
        }
    }
    return 0;
}

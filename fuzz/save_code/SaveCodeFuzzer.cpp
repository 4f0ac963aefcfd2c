// Feeds arbitrary text to the save code reader, as a player may paste anything. Whatever comes
// in, reading ends without a crash and unpacks to at most its limit; a code that reads is
// written back to the same code's content, and any bytes wrapped as a code read back as
// themselves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "online/SaveCode.h"
#include "online/SaveSnapshot.h"
#include "platform/ZlibDeflater.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string packed;
    if (qv::SaveCode::Unwrap(text, packed) == qv::SaveCode::Read::Ok) {
        std::string again;
        if (qv::SaveCode::Unwrap(qv::SaveCode::Wrap(packed), again) != qv::SaveCode::Read::Ok ||
            again != packed)
            std::abort();
        qv::ZlibDeflater().Expand(packed, qv::SaveSnapshot::kMaxStoreBytes,
                                  [](bool ok, std::string store) {
                                      if (ok && store.size() > qv::SaveSnapshot::kMaxStoreBytes)
                                          std::abort();
                                      qv::PrefMap values;
                                      std::string why;
                                      if (ok) qv::SaveSnapshot::Parse(store, values, why);
                                  });
    }
    std::string back;
    if (qv::SaveCode::Unwrap(qv::SaveCode::Wrap(text), back) != qv::SaveCode::Read::Ok ||
        back != text)
        std::abort();
    return 0;
}

/*
 * Compresses and expands whole strings in memory and reports through the callback before
 * returning; a failure gives false and an empty result.
 */
#include "platform/ZlibDeflater.h"

#include <zlib.h>

#include <utility>

namespace qv {

void ZlibDeflater::Compress(std::string data, Done done) {
    // The worst case, so the output fits even when the data does not shrink; compress2 then
    // overwrites size with the real length for the resize below.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                             reinterpret_cast<const Bytef*>(data.data()),
                             static_cast<uLong>(data.size()), Z_BEST_COMPRESSION);
    if (rc != Z_OK) return done(false, {});
    out.resize(size);
    done(true, std::move(out));
}

void ZlibDeflater::Expand(std::string packed, std::size_t maxBytes, Done done) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return done(false, {});
    std::string out;
    char chunk[16384];
    z.next_in = reinterpret_cast<Bytef*>(packed.data());
    z.avail_in = static_cast<uInt>(packed.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.append(chunk, sizeof chunk - z.avail_out);
        // Tested after each chunk, so the output passes maxBytes by at most 16384 bytes before the
        // loop ends. This also overrides a stream end reached in the same chunk.
        if (out.size() > maxBytes) rc = Z_BUF_ERROR;
        // Input used up without the stream's end: cut short.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) rc = Z_DATA_ERROR;
    }
    // Bytes after the stream's end are not part of it: the whole input must be one stream.
    const bool whole = rc == Z_STREAM_END && z.avail_in == 0;
    // The loop leaves by break and not by return so that zlib's state is freed on failure too.
    inflateEnd(&z);
    if (!whole) return done(false, {});
    done(true, std::move(out));
}

}  // namespace qv

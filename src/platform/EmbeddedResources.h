#pragma once

#include <cstddef>

namespace qv {

// One built-in text resource compiled into the binary. `path` is the file's path below
// assets/ without its ending ("textFiles/config"); `data` holds `size` bytes and is followed
// by a terminating zero that `size` does not count.
struct EmbeddedResource {
    const char* path;
    const char* data;
    std::size_t size;
};

// Defined by the generated assets library, not by the platform: the app passes the table to
// Resources::AddEmbedded. Returns the entries and stores their number in `*count`.
const EmbeddedResource* EmbeddedResourceTable(std::size_t* count);

}  // namespace qv

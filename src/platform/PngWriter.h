#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

struct RgbImage;

// Encodes an 8-bit RGB PNG into `out` (replacing its contents). False, with `out` emptied,
// for an empty or inconsistent picture or when the encoder fails.
bool EncodePng(const RgbImage& image, std::vector<std::uint8_t>& out);

// Encodes and writes atomically (see WriteFile); an existing file is replaced only on success.
bool WritePng(const RgbImage& image, const std::string& path);

}  // namespace qv

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv {

// A 24-bit picture: 3 bytes per pixel (red, green, blue), no padding between rows.
// Rows run top to bottom: the first 3 * width bytes are the top row, as shown on screen.
// A capture that reads rows from the lower-left corner upward must flip them on the way in.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    // Bytes a width x height picture needs; 0 when either side is not positive or the size
    // would not fit in memory's address range.
    static std::size_t ByteSize(int width, int height) {
        if (width <= 0 || height <= 0) return 0;
        const auto w = static_cast<std::size_t>(width);
        const auto h = static_cast<std::size_t>(height);
        if (w > SIZE_MAX / 3 / h) return 0;
        return w * h * 3;
    }

    // Has a positive size and exactly the bytes that size needs.
    bool Valid() const {
        const std::size_t n = ByteSize(width, height);
        return n != 0 && rgb.size() == n;
    }
};

}  // namespace qv

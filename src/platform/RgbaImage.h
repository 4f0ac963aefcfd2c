#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv {

// A 32-bit picture with straight (not premultiplied) alpha: 4 bytes per pixel (red, green,
// blue, alpha), no padding between rows, the top row first as shown on screen. Straight alpha
// is what SDL's blend mode and PNG files expect, so backends take the bytes as they are.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    RgbaImage() = default;
    // A transparent picture of the given size (empty when the size is not usable).
    RgbaImage(int w, int h) {
        const std::size_t n = ByteSize(w, h);
        if (n == 0) return;
        width = w;
        height = h;
        rgba.assign(n, 0);
    }

    // Bytes a width x height picture needs; 0 when either side is not positive or the size
    // would not fit in memory's address range.
    static std::size_t ByteSize(int width, int height) {
        if (width <= 0 || height <= 0) return 0;
        const auto w = static_cast<std::size_t>(width);
        const auto h = static_cast<std::size_t>(height);
        if (w > SIZE_MAX / 4 / h) return 0;
        return w * h * 4;
    }

    // Has a positive size and exactly the bytes that size needs.
    bool Valid() const {
        const std::size_t n = ByteSize(width, height);
        return n != 0 && rgba.size() == n;
    }

    // The first of the pixel's four bytes; the caller keeps x and y inside the picture.
    std::uint8_t* At(int x, int y) {
        return rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(x)) *
                                 4;
    }
    const std::uint8_t* At(int x, int y) const { return const_cast<RgbaImage*>(this)->At(x, y); }
};

}  // namespace qv

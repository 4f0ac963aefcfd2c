// The browser build's PNG encoder: the browser's own, through a canvas (the desktop uses
// libpng, which the browser build does not carry).
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/Device.h"
#include "platform/PngWriter.h"
#include "platform/RgbImage.h"

extern "C" std::uint8_t* qv_png_encode(const std::uint8_t* rgb, int width, int height, int* length);

namespace qv {

bool EncodePng(const RgbImage& image, std::vector<std::uint8_t>& out) {
    out.clear();
    if (!image.Valid()) return false;
    int length = 0;
    std::uint8_t* png = qv_png_encode(image.rgb.data(), image.width, image.height, &length);
    if (!png) return false;
    out.assign(png, png + length);
    std::free(png);
    return !out.empty();
}

bool WritePng(const RgbImage& image, const std::string& path) {
    std::vector<std::uint8_t> png;
    return EncodePng(image, png) && WriteFile(path, std::span<const std::uint8_t>(png));
}

}  // namespace qv

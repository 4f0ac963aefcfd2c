/*
 * Turns an RGB picture into PNG bytes in memory with libpng, and can pass them on to WriteFile.
 * EncodePng rejects a bad picture and sets up a Sink; Encode drives libpng, whose write callback
 * appends to the Sink's vector. A libpng error jumps back into Encode, which frees the libpng
 * structs and returns false, and EncodePng then empties the partial output.
 */
#include "platform/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <new>

#include "platform/DurableFile.h"
#include "platform/RgbImage.h"

namespace qv {

namespace {

struct Sink {
    std::vector<std::uint8_t>* out;
    bool failed;
};

// libpng requires that an error handler never returns, so this jumps to the setjmp in Encode.
void OnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

void OnWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    try {
        sink->out->insert(sink->out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        sink->failed = true;
    }
    // Outside the handler: the jump must not leave a C++ exception half handled.
    if (sink->failed) png_error(png, "out of memory");
}

// Bytes are already in the vector. A null flush callback would make libpng use its default, which
// treats the io pointer as a FILE*.
void OnFlush(png_structp) {}

// Keeps only plain data in the frame that setjmp returns to, so the jump skips no destructor.
bool Encode(const RgbImage& image, Sink& sink) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Both pointers are set before setjmp and not changed after it, so their values are still
    // defined after a jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, OnWrite, OnFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are packed without padding: width 5 gives 15 bytes a row, so row 2 starts at byte 30.
    const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.rgb.data() + static_cast<std::size_t>(y) * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool EncodePng(const RgbImage& image, std::vector<std::uint8_t>& out) {
    out.clear();
    if (!image.Valid()) return false;
    Sink sink{&out, false};
    if (!Encode(image, sink)) {
        out.clear();
        return false;
    }
    return true;
}

bool WritePng(const RgbImage& image, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    return EncodePng(image, bytes) && WriteFile(path, bytes);
}

}  // namespace qv

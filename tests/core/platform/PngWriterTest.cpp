/*
 * Checks PNG output by encoding small generated pictures, decoding the bytes again and comparing
 * pixels with the source. The decoder helper takes the header fields from the raw bytes and the
 * pixels through libpng, so the two views can be checked against each other. Refused pictures must
 * give false and an emptied output buffer, also when libpng itself raises the error. The last test
 * goes through a real file in a temporary folder and shows that a refused picture leaves the
 * earlier file as it was.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/PlatformTestSupport.h"
#include "platform/PngWriter.h"
#include "platform/RgbImage.h"

namespace qv {
namespace {

using namespace platformtest;

// Fields are filled as decoding proceeds, so width, height and the rest can be set while ok is
// still false; check ok before trusting rgb.
struct Decoded {
    bool ok = false;
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colorType = 0;
    std::vector<std::uint8_t> rgb;
};

// Decodes with libpng's own reader, independently of the encoder under test.
Decoded DecodePng(const std::vector<std::uint8_t>& bytes) {
    Decoded d;
    // The signature takes 8 bytes and the IHDR chunk's length and type 8 more, so width starts at
    // byte 16, height at 20, and bit depth and colour type are bytes 24 and 25. Reading them needs
    // 26 bytes.
    if (bytes.size() < 26) return d;
    // PNG stores integers with the high byte first: 0, 0, 1, 1 is 256 + 1 = 257.
    d.width = (bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19];
    d.height = (bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23];
    d.bitDepth = bytes[24];
    d.colorType = bytes[25];
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return d;
    // The format has to be set before PNG_IMAGE_SIZE, which computes the buffer size from it:
    // three bytes a pixel here.
    image.format = PNG_FORMAT_RGB;
    d.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for tightly packed rows, the same layout as RgbImage.
    if (!png_image_finish_read(&image, nullptr, d.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return d;
    }
    // Success also requires that libpng's size agrees with the one read from the raw header.
    d.ok = static_cast<int>(image.width) == d.width && static_cast<int>(image.height) == d.height;
    return d;
}

RgbImage Pattern(int w, int h) {
    RgbImage img{w, h, std::vector<std::uint8_t>(RgbImage::ByteSize(w, h))};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows follow each other without padding: in a picture 257 wide, pixel (2, 1) starts
            // at (257 + 2) * 3 = 777.
            std::uint8_t* p = img.rgb.data() + (static_cast<std::size_t>(y) * w + x) * 3;
            // The channels use different formulas, so swapped channels or axes show up. Pixel (2,
            // 1) gets 15, 13 and 3 * 31 = 93; larger results wrap to a byte.
            p[0] = static_cast<std::uint8_t>(x * 7 + y);
            p[1] = static_cast<std::uint8_t>(y * 13);
            p[2] = static_cast<std::uint8_t>((x ^ y) * 31);
        }
    return img;
}

TEST(PngWriterTest, EncodedPixelsDecodeToTheSamePicture) {
    // Distinct corners show that rows run top to bottom and pixels left to right.
    RgbImage tiny{2, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30}};
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(EncodePng(tiny, png));
    const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GE(png.size(), signature.size());
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
    Decoded d = DecodePng(png);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.bitDepth, 8);
    EXPECT_EQ(d.colorType, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(d.rgb, tiny.rgb);

    // The sizes cover a single pixel, a width and a height that need more than one header byte,
    // and rows of just one pixel.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{257, 131}, std::pair{1, 300}}) {
        const RgbImage img = Pattern(w, h);
        ASSERT_TRUE(EncodePng(img, png)) << w << "x" << h;
        d = DecodePng(png);
        ASSERT_TRUE(d.ok) << w << "x" << h;
        EXPECT_EQ(d.width, w);
        EXPECT_EQ(d.height, h);
        EXPECT_EQ(d.rgb, img.rgb) << w << "x" << h;
    }
}

TEST(PngWriterTest, EmptyOrInconsistentPicturesAreRefused) {
    // Each entry has a zero or negative side or a pixel buffer of the wrong length. A 2x2 picture
    // needs 12 bytes, so 11 and 13 miss by one; the negative sizes carry the byte count their
    // absolute values would need.
    const RgbImage bad[] = {
        {},
        {0, 5, {}},
        {4, 0, {}},
        {-1, 2, std::vector<std::uint8_t>(6)},
        {2, 2, std::vector<std::uint8_t>(11)},
        {2, 2, std::vector<std::uint8_t>(13)},
        {2, -2, std::vector<std::uint8_t>(12)},
    };
    for (const RgbImage& img : bad) {
        // Starts non-empty to prove that a refusal clears the old contents.
        std::vector<std::uint8_t> out = {1, 2, 3};
        EXPECT_FALSE(EncodePng(img, out)) << img.width << "x" << img.height;
        EXPECT_TRUE(out.empty());
    }
}

TEST(PngWriterTest, EncoderErrorsAreReportedNotFatal) {
    // Wider than the encoder accepts: libpng fails inside, and that must come back as false.
    const RgbImage wide{1000001, 1, std::vector<std::uint8_t>(3000003)};
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(EncodePng(wide, out));
    EXPECT_TRUE(out.empty());
}

TEST(PngWriterTest, WritePngReplacesTheFileOnlyOnSuccess) {
    TempDir tmp;
    ASSERT_FALSE(tmp.path().empty());
    const fs::path file = tmp.path() / "shared img.png";
    const RgbImage img = Pattern(16, 9);
    ASSERT_TRUE(WritePng(img, file.string()));
    const std::string stored = ReadAll(file);
    Decoded d = DecodePng(std::vector<std::uint8_t>(stored.begin(), stored.end()));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.rgb, img.rgb);

    EXPECT_FALSE(WritePng(RgbImage{}, file.string()));
    EXPECT_EQ(ReadAll(file), stored);
    // The parent folder does not exist, and WritePng must report that as false.
    EXPECT_FALSE(WritePng(img, (tmp.path() / "missing" / "x.png").string()));
}

}  // namespace
}  // namespace qv

#pragma once

namespace qv {

struct RgbImage;

// Reads back the last drawn frame; implemented by each backend.
class ScreenCapture {
  public:
    virtual ~ScreenCapture() = default;
    // The whole screen, 24-bit RGB. False when no frame can be read.
    virtual bool Capture(RgbImage& out) = 0;
};

}  // namespace qv

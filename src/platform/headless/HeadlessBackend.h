#pragma once

#include <cstdint>

#include "platform/GameHost.h"
#include "platform/ScreenCapture.h"
#include "platform/ZlibDeflater.h"
#include "platform/headless/FakeAdService.h"
#include "platform/headless/FakeClipboard.h"
#include "platform/headless/FakeRestClient.h"
#include "platform/headless/FakeShareSheet.h"
#include "platform/headless/RecordingAudioService.h"

namespace qv {

class DrawList;

// No window: deterministic fake services and a software picture of the draw list, so tests,
// the scenario runner and benchmarks see what a player would.
class HeadlessBackend final : public ScreenCapture {
  public:
    HeadlessBackend();

    BackendServices services();
    // Paints the host's last draw list at the device's screen size; the stand-in database's
    // requests carry the install secret kept in the host's store, as the desktop's do.
    void Attach(GameHost& host) {
        host_ = &host;
        rest.installStore = [&host] { return host.prefsOrNull(); };
        rest.clock = [&host] { return host.device().Now().UnixSeconds(); };
    }
    bool Capture(RgbImage& out) override;
    // Named art has no pixels here: each name gets a stable colour of its own. Pictures the
    // game drew itself are painted by their pixels (nearest pixel, tinted, alpha-blended).
    static std::uint32_t PictureColour(std::string_view name);

    FakeAdService ads;
    FakeRestClient rest;
    FakeShareSheet share;
    RecordingAudioService audio;
    FakeClipboard clipboard;
    ZlibDeflater deflate;
    bool captureFails = false;

  private:
    GameHost* host_ = nullptr;
};

}  // namespace qv

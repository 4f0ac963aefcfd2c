#pragma once

namespace qv {

class AdService;
class AudioService;
class Clipboard;
class Deflater;
class ComponentRegistry;
class Device;
class Log;
class PrefStore;
class Resources;
class RestClient;
class ScreenCapture;
class ShareSheet;

// The outside world as the engine hands it to components. The app owns every service.
struct Services {
    PrefStore* prefs = nullptr;
    Device* device = nullptr;
    Resources* resources = nullptr;
    Log* log = nullptr;
    ComponentRegistry* registry = nullptr;
    AdService* ads = nullptr;
    RestClient* rest = nullptr;
    ShareSheet* share = nullptr;
    ScreenCapture* capture = nullptr;
    AudioService* audio = nullptr;
    Clipboard* clipboard = nullptr;
    Deflater* deflate = nullptr;
};

}  // namespace qv

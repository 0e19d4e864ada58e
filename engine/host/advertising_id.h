#pragma once
// The device's advertising identifier. A phone's OS answers the request later, on a thread of
// its own; the engine hands the answer to the main thread and calls the callback there, at any
// later frame (or never, where the platform has none). A desktop has no advertising identifier,
// so by default requests are refused; a platform layer or a test installs a source that has one.
#include <functional>
#include <string>

namespace engine {

// `advertisingId` may be empty with `trackingEnabled` false (the player opted out); `error` is
// empty on success.
using AdvertisingIdCallback =
    std::function<void(const std::string& advertisingId, bool trackingEnabled, const std::string& error)>;

// Takes one request; true when the callback will be called once, false when this platform has
// no advertising identifier (the callback is dropped).
using AdvertisingIdSource = std::function<bool(AdvertisingIdCallback)>;

// False (and nothing happens) where there is no source. Main thread only.
bool RequestAdvertisingIdentifierAsync(AdvertisingIdCallback callback);

// Empty restores the default, which has none. Main thread only.
void SetAdvertisingIdSource(AdvertisingIdSource source);

}  // namespace engine

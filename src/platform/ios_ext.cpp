/*
 * Takes the device id from the engine and keeps one notification callback, which a new request
 * replaces and a later status message can call again.
 */
#include "src/platform/ios_ext.h"

#include "engine/host/system_info.h"
#include "src/common/logger.h"
#include "src/platform/picked_image.h"

namespace zintra {

std::string iOSExt::GetUDID() { return engine::SystemInfo::deviceUniqueIdentifier(); }

void iOSExt::GetNotifyAuthority(std::function<void(IOSNotifyStatus)> action) {
    notify_callback = std::move(action);
    // Runs a local copy, so a callback that asks again can replace notify_callback without
    // destroying the function being executed.
    if (auto callback = notify_callback) callback(IOSNotifyStatus::Authorized);
}

void iOSExt::OniOSNotifyAuthority(const std::string& status) {
    auto callback = notify_callback;
    if (!callback) return;
    if (status == "1") callback(IOSNotifyStatus::Authorized);
    else if (status == "0") callback(IOSNotifyStatus::None);
    else callback(IOSNotifyStatus::Denied);
}

void iOSExt::PickerImageFinish(const std::string& image_data) {
    // The decoded sprite is released when this statement ends; only a failure leaves a trace, in
    // the log.
    if (PickedImage picked = DecodePickedImage(image_data); !picked.sprite)
        Logger::LogError("iOSExt.PickerImageFinish: {0}", picked.error);
}

}  // namespace zintra

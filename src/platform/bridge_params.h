#pragma once
// The JSON parameters the bridge hands to the host plugin: the image picker's button labels and
// the location-permission dialog's texts. Written compactly, fields in this order;
// text that is not valid UTF-8 is written with replacement characters rather than failing.
#include <string>

namespace zintra {

struct PickerImageParams {
    std::string camera = "Camera";
    std::string photos = "Photos";
    std::string cancel = "Cancel";

    std::string ToJson() const;
};

struct LocationParams {
    std::string desc = "We need your location to determine eligibility for skill-based cash gaming in your region.";
    std::string denied_text = "Allow Permission";
    std::string denied_desc =
        "We need your location to determine eligibility for skill-based cash gaming in your region.";
    std::string denied_ok = "Allow";
    std::string denied_no = "Cancel";

    std::string ToJson() const;
};

}  // namespace zintra

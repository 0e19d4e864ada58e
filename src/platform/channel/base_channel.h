#pragma once
// A distribution channel: the application identity and the development switch of one build
// flavour. The concrete channels answer from the build settings.
#include <string>

namespace zintra {

class BaseChannel {
public:
    BaseChannel() = default;
    virtual ~BaseChannel() = default;
    BaseChannel(const BaseChannel&) = delete;
    BaseChannel& operator=(const BaseChannel&) = delete;

    virtual int GetServerVersion() = 0;
    // Starts the channel's own SDK, where a channel has one.
    virtual void Init() = 0;
    virtual void DataTrackInit() {}
    // The maker's short company code.
    virtual std::string GetCompanyName();
    virtual std::string GetBundleID() = 0;
    virtual std::string GetProductName() = 0;
    // Development builds talk to the test servers.
    virtual bool IsDevelopVersion() { return false; }
};

}  // namespace zintra

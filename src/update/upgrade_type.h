#pragma once
// The game server's "upgrade" answer to the update check.
namespace zintra {

enum class UpgradeType : int {
    None = 0,          // up to date
    HotUpgrade = 1,    // content update: download changed resource packages
    ForceUpgrade = 2,  // a new application version must be installed from the store
    SoftUpgrade = 3,   // a new application version is available
};

}  // namespace zintra

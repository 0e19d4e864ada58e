/*
 * Holds the wording of the prompts as compile-time constants, so using it needs no loading and no
 * instance.
 */
#pragma once
// The player-facing texts of the launch and the update, in English.
namespace zintra {

struct LanguageConst {
    static constexpr const char* tipsTitle = "Update";
    static constexpr const char* tipsSoftUpgrade = "New version found,update now?";
    // Shown with textUpdate and textExit, while the soft text goes with textCtu and textUpdate:
    // "Go" is the first button here and the second there.
    static constexpr const char* tipsForceUpgrade =
        "New version detected,update now? Or you will not be able to continue the game!";
    static constexpr const char* textOk = "OK";
    static constexpr const char* textUpdate = "Go";
    static constexpr const char* textCtu = "Continue";
    static constexpr const char* textExit = "Exit";
    static constexpr const char* textIntnetErro = "Connection Lost";
    static constexpr const char* descIntnetErro = "Please check your internet connection and try again.";
    static constexpr const char* textRetry = "Retry";
};

}  // namespace zintra

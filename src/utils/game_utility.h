#pragma once
// Static helpers the game and its scripts share: file and folder operations that never throw
// (the Safe... ones: a failure is logged through Logger::LogError and answered with the failure
// result), path conversions, platform queries and UI pointer queries. "Absent" results are empty
// optionals, which the scripts see as nil. Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace engine {
class SceneObject;
}

namespace zintra {

class GameUtility {
public:
    static inline const std::string AssetsFolderName = "Assets";

    static std::string FormatToEnginePath(std::string path);
    static std::string FormatToSysFilePath(std::string path);

    static std::string GetPlatform();
    static bool IsMobile();
    // 0 not reachable, 1 carrier data network, 2 local network.
    static int GetInternet();
    static void NeverSleep();
    static std::string GetTimeStamp();

    // The UI event system answers these through the hit test it installs: every UI element under a
    // screen point, topmost first. Without one, nothing is ever under the pointer.
    using UiHitTest = std::function<std::vector<engine::SceneObject*>(engine::Vec2 screenPoint)>;
    static void SetUiHitTest(UiHitTest hitTest);
    static bool IsPointerOverSceneObject();
    static bool GetPointerOverSceneObject(engine::SceneObject*& pressObject);

    static engine::SceneObject* FindChildRecursion(const engine::SceneObject* parent, const std::string& name);

    // The application's data folder that FullPathToAssetPath strips; the streaming folder unless set.
    static void SetDataPath(std::string path);
    static std::string DataPath();
    static std::optional<std::string> FullPathToAssetPath(const std::string& full_path);
    static std::string GetFileExtension(const std::string& path);

    // Listings are recursive, sorted, and spelled as `path` joined with the relative name.
    // A missing folder throws (std::filesystem::filesystem_error), as do the other non-Safe helpers.
    static std::optional<std::vector<std::string>> GetSpecifyFilesInFolder(
        const std::string& path, const std::optional<std::vector<std::string>>& extensions = std::nullopt,
        bool exclude = false);
    static std::optional<std::vector<std::string>> GetSpecifyFilesInFolder(const std::string& path,
                                                                           const std::string& pattern);
    static std::optional<std::vector<std::string>> GetAllFilesInFolder(const std::string& path);
    static std::vector<std::string> GetAllDirsInFolder(const std::string& path);
    static void CheckFileAndCreateDirWhenNeeded(const std::string& filePath);
    static void CheckDirAndCreateWhenNeeded(const std::string& folderPath);
    static void DeleteDirectory(const std::string& dirPath);

    static bool SafeWriteAllBytes(const std::string& outFile, const std::vector<std::uint8_t>& outBytes);
    static bool SafeWriteAllLines(const std::string& outFile, const std::vector<std::string>& outLines);
    static bool SafeWriteAllText(const std::string& outFile, const std::string& text);
    static std::optional<std::vector<std::uint8_t>> SafeReadAllBytes(const std::string& inFile);
    static std::optional<std::vector<std::string>> SafeReadAllLines(const std::string& inFile);
    static std::optional<std::string> SafeReadAllText(const std::string& inFile);
    static bool SafeClearDir(const std::string& folderPath);
    static bool SafeDeleteDir(const std::string& folderPath);
    static bool SafeDeleteFile(const std::string& filePath);
    static bool SafeRenameFile(const std::string& sourceFileName, const std::string& destFileName);
    static bool SafeCopyFile(const std::string& fromFile, const std::string& toFile);

    // Simple wildcard match ('*' any run, '?' one character), as listing patterns use.
    static bool MatchesPattern(const std::string& name, const std::string& pattern);
};

}  // namespace zintra

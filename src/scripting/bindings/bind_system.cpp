// The system's static facades and managers as scripts see them: Logger, GameUtility, Platform,
// EventUtils, AudioManager and the Messenger's text events.
//
// GameUtility's file operations take paths from downloaded scripts, so the binding only lets them
// reach the game's own folders (persistent data and the temporary cache read and write, the
// shipped streaming folder read-only); any other path is refused with a script error.
#include <filesystem>

#include "engine/core/folders.h"
#include "src/audio/audio_manager.h"
#include "src/utils/game_utility.h"
#include "src/common/logger.h"
#include "src/common/messenger.h"
#include "src/platform/platform.h"
#include "src/scripting/lua/lua_binding.h"
#include "src/services/event_utils.h"

using namespace zintra;

namespace {

bool Below(const std::filesystem::path& p, const std::filesystem::path& root) {
    if (root.empty()) return false;
    std::error_code ec;
    const auto r = std::filesystem::weakly_canonical(root, ec);
    if (ec) return false;
    auto pi = p.begin();
    for (auto ri = r.begin(); ri != r.end(); ++ri, ++pi)
        if (pi == p.end() || *pi != *ri) return false;
    return true;
}

// The path, made absolute and free of "..", when it lies in a folder scripts may use.
std::string ScriptPath(const std::string& path, bool write) {
    std::error_code ec;
    const auto p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    const engine::Folders& f = engine::AppFolders();
    if (!ec && (Below(p, f.persistent) || Below(p, f.temporaryCache) || (!write && Below(p, f.streaming))))
        return p.string();
    throw std::invalid_argument("path outside the game's folders: " + path);
}
std::string Read(const std::string& p) { return ScriptPath(p, false); }
std::string Write(const std::string& p) { return ScriptPath(p, true); }

}  // namespace

ZINTRA_LUA_BINDING(System) {
    b.Class<Logger>("Logger")
        .Function("Log", [](const std::string& s) { Logger::Log(s); })
        .Function("LogError", [](const std::string& s) { Logger::LogError(s); })
        .Function("LogStackTrace", &Logger::LogStackTrace)
        .Function("useMemory", &Logger::useMemory)
        .StaticField("loginUid", &Logger::loginUid)
        .StaticField("localIP", &Logger::localIP)
        .StaticField("platName", &Logger::platName)
        .StaticField("sceneName", &Logger::sceneName)
        .StaticField("platChannel", &Logger::platChannel)
        .StaticProperty("DEBUG_BUILD_VER", [] { return Logger::DEBUG_BUILD_VER; });

    b.Class<GameUtility>("GameUtility")
        .Function("FormatToEnginePath", &GameUtility::FormatToEnginePath)
        .Function("FormatToSysFilePath", &GameUtility::FormatToSysFilePath)
        .Function("GetPlatform", &GameUtility::GetPlatform)
        .Function("IsMobile", &GameUtility::IsMobile)
        .Function("GetInternet", &GameUtility::GetInternet)
        .Function("NeverSleep", &GameUtility::NeverSleep)
        .Function("GetTimeStamp", &GameUtility::GetTimeStamp)
        .Function("IsPointerOverSceneObject", &GameUtility::IsPointerOverSceneObject)
        .Function("GetPointerOverSceneObject", [] {
            engine::SceneObject* o = nullptr;
            const bool over = GameUtility::GetPointerOverSceneObject(o);
            return std::make_pair(over, o);
        })
        .Function("FindChildRecursion", &GameUtility::FindChildRecursion)
        .Function("DataPath", &GameUtility::DataPath)
        .Function("FullPathToAssetPath", &GameUtility::FullPathToAssetPath)
        .Function("GetFileExtension", &GameUtility::GetFileExtension)
        .Function("MatchesPattern", &GameUtility::MatchesPattern)
        .Function("GetAllFilesInFolder", [](const std::string& p) { return GameUtility::GetAllFilesInFolder(Read(p)); })
        .Function("GetAllDirsInFolder", [](const std::string& p) { return GameUtility::GetAllDirsInFolder(Read(p)); })
        .Function("GetSpecifyFilesInFolder", [](const std::string& p, const std::string& pattern) {
            return GameUtility::GetSpecifyFilesInFolder(Read(p), pattern);
        })
        .Function("CheckFileAndCreateDirWhenNeeded", [](const std::string& p) { GameUtility::CheckFileAndCreateDirWhenNeeded(Write(p)); })
        .Function("CheckDirAndCreateWhenNeeded", [](const std::string& p) { GameUtility::CheckDirAndCreateWhenNeeded(Write(p)); })
        .Function("DeleteDirectory", [](const std::string& p) { GameUtility::DeleteDirectory(Write(p)); })
        .Function("SafeWriteAllBytes", [](const std::string& p, const std::string& bytes) {
            return GameUtility::SafeWriteAllBytes(Write(p), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        })
        .Function("SafeWriteAllLines", [](const std::string& p, const std::vector<std::string>& l) { return GameUtility::SafeWriteAllLines(Write(p), l); })
        .Function("SafeWriteAllText", [](const std::string& p, const std::string& t) { return GameUtility::SafeWriteAllText(Write(p), t); })
        .Function("SafeReadAllBytes", [](const std::string& p) -> std::optional<std::string> {
            auto bytes = GameUtility::SafeReadAllBytes(Read(p));
            if (!bytes) return std::nullopt;
            return std::string(bytes->begin(), bytes->end());
        })
        .Function("SafeReadAllLines", [](const std::string& p) { return GameUtility::SafeReadAllLines(Read(p)); })
        .Function("SafeReadAllText", [](const std::string& p) { return GameUtility::SafeReadAllText(Read(p)); })
        .Function("SafeClearDir", [](const std::string& p) { return GameUtility::SafeClearDir(Write(p)); })
        .Function("SafeDeleteDir", [](const std::string& p) { return GameUtility::SafeDeleteDir(Write(p)); })
        .Function("SafeDeleteFile", [](const std::string& p) { return GameUtility::SafeDeleteFile(Write(p)); })
        .Function("SafeRenameFile", [](const std::string& a, const std::string& c) { return GameUtility::SafeRenameFile(Write(a), Write(c)); })
        .Function("SafeCopyFile", [](const std::string& a, const std::string& c) { return GameUtility::SafeCopyFile(Read(a), Write(c)); })
        .StaticProperty("persistentDataPath", [] { return engine::AppFolders().persistent.string(); })
        .StaticProperty("temporaryCachePath", [] { return engine::AppFolders().temporaryCache.string(); })
        .StaticProperty("streamingAssetsPath", [] { return engine::AppFolders().streaming.string(); });

    b.Class<Platform>("Platform")
        .Function("UDID", &Platform::UDID)
        .Function("TimeZone", &Platform::TimeZone)
        .Function("Language", &Platform::Language)
        .Function("DeviceInfo", &Platform::DeviceInfo)
        .Function("InitDeviceInfo", &Platform::InitDeviceInfo)
        .Function("AppsflyerId", &Platform::AppsflyerId)
        .Function("IsFullScreen", &Platform::IsFullScreen)
        .Function("NotificationEnable", &Platform::NotificationEnable)
        .Function("GoSettingNotification", &Platform::GoSettingNotification)
        .Function("LocationEnable", &Platform::LocationEnable)
        .Function("GoSettingLocation", &Platform::GoSettingLocation)
        .Function("GetLocation", &Platform::GetLocation)
        .Function("OpenEmailApp", &Platform::OpenEmailApp)
        .Function("StartVibrate", &Platform::StartVibrate)
        .Function("VibrateMillis", &Platform::VibrateMillis);

    b.Class<EventUtils>("EventUtils")
        .Function("SendEvent", [](std::string_view n) { EventUtils::SendEvent(n); },
                  [](std::string_view n, std::string_view json) { return EventUtils::SendEvent(n, json); },
                  [](std::string_view n, std::string_view k, std::string_view v) { EventUtils::SendEvent(n, k, v); })
        .Function("SendReveue", &EventUtils::SendReveue)
        .Function("ThinkingLogin", &EventUtils::ThinkingLogin)
        .Function("ThinkingCalibrateTime", &EventUtils::ThinkingCalibrateTime)
        .Function("UserSetOnce", &EventUtils::UserSetOnce)
        .Function("UserSet", &EventUtils::UserSet)
        .Function("Flush", &EventUtils::Flush)
        .Function("TrackThinking", [](std::string_view n, std::optional<std::string> v) { EventUtils::TrackThinking(n, v.value_or("")); })
        .Function("TrackAppsflyer", &EventUtils::TrackAppsflyer)
        .Function("TrackFireBase", &EventUtils::TrackFireBase);

    b.Class<AudioManager>("AudioManager")
        .Base<engine::Component>()
        .Singleton([] { return AudioManager::Instance(); })
        .Constant("sound_toggle_key", std::string(AudioManager::sound_toggle_key))
        .Constant("music_toggle_key", std::string(AudioManager::music_toggle_key))
        .Constant("sound_volume_key", std::string(AudioManager::sound_volume_key))
        .Constant("music_volume_key", std::string(AudioManager::music_volume_key))
        .Function("AudioAssetPath", &AudioManager::AudioAssetPath)
        .Field("m_soundVolumeFactor", &AudioManager::m_soundVolumeFactor)
        .Field("m_musicVolumeFactor", &AudioManager::m_musicVolumeFactor)
        .Method("PlaySound", &AudioManager::PlaySound)
        .Method("PlaySoundEx", &AudioManager::PlaySoundEx)
        .Method("PlayMusic", [](AudioManager& a, std::string_view n, std::optional<bool> loop, std::optional<bool> fade,
                                std::optional<float> volume) { a.PlayMusic(n, loop.value_or(true), fade.value_or(false), volume.value_or(1.0f)); })
        .Method("StopSound", &AudioManager::StopSound)
        .Method("StopMusic", &AudioManager::StopMusic)
        .Method("PauseSound", &AudioManager::PauseSound)
        .Method("PauseMusic", &AudioManager::PauseMusic)
        .Method("RecoverMusic", &AudioManager::RecoverMusic)
        .Method("StopAll", &AudioManager::StopAll)
        .Method("UpdateSoundVolume", &AudioManager::UpdateSoundVolume)
        .Method("UpdateMusicVolume", &AudioManager::UpdateMusicVolume);

    // Script listeners hear events with no payload or with one text; AddListener returns the
    // handle RemoveListener takes.
    using Plain = Callback<>;
    using Text = Callback<std::string>;
    b.Class<Plain>("MessengerHandler");
    b.Class<Text>("MessengerTextHandler");
    b.Class<Messenger>("Messenger")
        .Function("AddListener", [](const std::string& e, std::function<void()> f) { return Messenger::AddListener<>(e, std::move(f)); })
        .Function("AddTextListener", [](const std::string& e, std::function<void(std::string)> f) {
            return Messenger::AddListener<std::string>(e, std::move(f));
        })
        .Function("RemoveListener", [](const std::string& e, const Plain& h) { Messenger::RemoveListener(e, h); },
                  [](const std::string& e, const Text& h) { Messenger::RemoveListener(e, h); })
        .Function("Broadcast", [](const std::string& e) { Messenger::Broadcast(e); },
                  [](const std::string& e, std::string text) { Messenger::Broadcast(e, std::move(text)); })
        .Function("MarkAsPermanent", &Messenger::MarkAsPermanent)
        .Function("Cleanup", &Messenger::Cleanup);
}

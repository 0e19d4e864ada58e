#pragma once
// Where the launch finds its two layouts and its version configuration. The layout paths are
// asset paths of the content (listed in the asset path map by the content build); the layer
// path is below the object that carries GameLaunch.
namespace zintra {

struct ResConfigConst {
    static constexpr const char* Launch_TemplatePath = "UI/Prefabs/UILauncher.layout.json";
    static constexpr const char* NoticeTip_TemplatePath = "UI/Prefabs/UINoticeTip.layout.json";
    static constexpr const char* LaunchLayer_Path = "UIRoot/TopLayer";
    static constexpr const char* VersionConfig_FileName = "version_config.bytes";
};

}  // namespace zintra

#pragma once
// WebViewPanel: hosts the in-app web view for the scripts. Each LoadUrl makes a new web view
// element (a child of the panel, from the panel's template child when it has one) and asks the
// platform's web view for the page; the page's start, finish and close come back to the three
// script functions.
//
// The web view itself is a platform component reached through the host plugin (action
// OpenWebView, answered by BackWebView messages). On the desktop the page opens in the system
// browser: it reports the page's start, then its close, since the game's own view of the page
// ends as soon as the browser has it. Only http and https pages are opened.
#include <functional>
#include <string>

#include "engine/core/component.h"

namespace engine {
class SceneObject;
}

namespace zintra {

class WebViewPanel : public engine::Component {
public:
    // The child the web views are made like; found once, when the panel awakes.
    static constexpr const char* kTemplateName = "WebViewTemplate";
    static constexpr float kTransitionSeconds = 0.4f;  // show and hide, without a fade

    engine::SceneObject* webViewTemplate = nullptr;
    engine::SceneObject* webView = nullptr;  // the newest web view, or none
    std::function<void(const std::string& url)> onPageStartLua;
    std::function<void(int statusCode, const std::string& url)> onPageCompleteLua;
    std::function<void()> onPageCloseLua;

    void Awake() override;

    // False (and reported) for a URL that is not http or https.
    bool LoadUrl(const std::string& url);
    // Runs js in the current web view, result ignored. The desktop's browser takes no script.
    void EvaluateJavaScript(const std::string& js);
    void OnPageViewStartCallBack(std::function<void(const std::string&)> func) { onPageStartLua = std::move(func); }
    void OnPageViewCompleteCallBack(std::function<void(int, const std::string&)> func) {
        onPageCompleteLua = std::move(func);
    }
    void OnPageViewCloseCallBack(std::function<void()> func) { onPageCloseLua = std::move(func); }
    void CloseWebView();

    // --- from the platform's web view ---
    void OnPageStarted(const std::string& url);
    void OnPageFinished(int statusCode, const std::string& url);
    // The user asked to close the page: hides it, tells the scripts, and allows the close.
    bool OnCloseRequested();
    // One BackWebView message: "start|URL", "finish|STATUS|URL" or "close".
    void OnPlatformMessage(const std::string& value);

private:
    void Hide();
};

}  // namespace zintra

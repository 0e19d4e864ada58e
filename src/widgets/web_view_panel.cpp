/*
 * Opens web pages in elements under the panel and turns the host's text messages into calls of the
 * script functions. LoadUrl makes a new element the current one and sends the URL with a callback
 * bound to that element; OnPlatformMessage then parses what comes back and passes it to the page
 * handlers. Closing only deactivates the element, so webView still points at it until the next
 * LoadUrl.
 */
#include "src/widgets/web_view_panel.h"

#include <algorithm>
#include <charconv>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/host/host_actions.h"
#include "src/common/logger.h"
#include "src/platform/android_ext.h"

namespace zintra {

namespace {

bool IsWebPage(const std::string& url) { return url.starts_with("https://") || url.starts_with("http://"); }

}  // namespace

void WebViewPanel::Awake() {
    for (std::size_t i = 0; i < sceneObject().childCount(); ++i)
        if (engine::SceneObject* child = sceneObject().GetChild(i); child->name() == kTemplateName) {
            webViewTemplate = child;
            // The template only lends its layout to LoadUrl, so it is kept from showing itself.
            webViewTemplate->SetActive(false);
            break;
        }
}

bool WebViewPanel::LoadUrl(const std::string& url) {
    if (!IsWebPage(url)) {
        Logger::LogError("WebViewPanel: only http and https pages open, not {0}", url);
        return false;
    }
    engine::SceneObject* view = world().CreateObject("WebView", &sceneObject());
    if (webViewTemplate) {
        view->transform().anchorMin = webViewTemplate->transform().anchorMin;
        view->transform().anchorMax = webViewTemplate->transform().anchorMax;
        view->transform().pivot = webViewTemplate->transform().pivot;
        view->transform().sizeDelta = webViewTemplate->transform().sizeDelta;
    }
    view->SetActive(true);
    // Set before the host call, so that a message delivered during the call already passes the
    // callback's check.
    webView = view;
    AndroidExt::Call_Callback_Action(engine::host_action::OpenWebView, "", url,
                                     [this, view](const std::string& value) {
                                         // A page of an earlier web view reports to nobody.
                                         if (view == webView) OnPlatformMessage(value);
                                     });
    return true;
}

void WebViewPanel::EvaluateJavaScript(const std::string& js) {
    if (webView) Logger::Log("WebViewPanel: this web view runs no script ({0} bytes ignored)", js.size());
}

void WebViewPanel::Hide() {
    if (webView) webView->SetActive(false);
}

void WebViewPanel::CloseWebView() { Hide(); }

void WebViewPanel::OnPageStarted(const std::string& url) {
    if (onPageStartLua) onPageStartLua(url);
}

void WebViewPanel::OnPageFinished(int statusCode, const std::string& url) {
    if (onPageCompleteLua) onPageCompleteLua(statusCode, url);
}

bool WebViewPanel::OnCloseRequested() {
    // Hiding comes before the script function: a script that loads another page from there would
    // otherwise have its new view hidden.
    Hide();
    if (onPageCloseLua) onPageCloseLua();
    return true;
}

void WebViewPanel::OnPlatformMessage(const std::string& value) {
    if (value == "close") {
        OnCloseRequested();
    } else if (value.starts_with("start|")) {
        OnPageStarted(value.substr(6));
    } else if (value.starts_with("finish|")) {
        const std::string rest = value.substr(7);
        const auto bar = rest.find('|');
        int status = 0;
        // Without a bar, find gives npos, and min keeps the parse inside the string.
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + std::min(bar, rest.size()), status);
        // The number must reach exactly to the bar, so "20x|u" and "|u" are both refused.
        if (bar == std::string::npos || ec != std::errc() || end != rest.data() + bar) {
            Logger::LogError("WebViewPanel: unreadable page message {0}", value);
            return;
        }
        OnPageFinished(status, rest.substr(bar + 1));
    } else {
        Logger::LogError("WebViewPanel: unknown page message {0}", value);
    }
}

}  // namespace zintra

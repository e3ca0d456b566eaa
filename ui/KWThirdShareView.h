#pragma once

#include "platform/core/Json.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {
class Control;
}

// The share panel over a screen: a clear background that closes it when tapped, and at the top right a
// 180 by 200 point box titled "分享至..." with four targets (QQ Zone, WeChat chat, WeChat moments, copy
// link). A target's tap hands its tag and `info` to the application's delegate (KWThirdShareDelegate),
// then the panel takes itself away. The opening screen holds the panel weakly: it lives while it is in
// its superview.
// Thread rules: main thread only.
class KWThirdShareView : public platform::View {
public:
    static constexpr double kPanelWidth = 180;
    static constexpr double kPanelHeight = 200;
    static constexpr double kRightMargin = 20;

    // A zero frame leaves the panel at x 0 until a frame is set.
    explicit KWThirdShareView(const platform::Rect& frame = {});
    std::string className() const override { return "KWThirdShareView"; }

    // Also places the panel kRightMargin points from the right edge, keeping its y and size.
    void setFrame(const platform::Rect& frame) override;

    const std::string& url() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }
    const platform::Json& info() const { return info_; }
    void setInfo(platform::Json info) { info_ = std::move(info); }
    std::shared_ptr<platform::View> baseView() const { return baseView_.lock(); }

    // The target buttons' action.
    void shareClick(platform::Control& sender);
    void addButtonWithFrame(const platform::Rect& frame, int tag, const std::string& imageName,
                            const std::string& title);

private:
    std::string url_;
    platform::Json info_ = platform::Json::object();
    std::weak_ptr<platform::View> baseView_;
    std::weak_ptr<platform::View> background_;
};

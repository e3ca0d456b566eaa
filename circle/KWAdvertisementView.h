#pragma once

#include "platform/ui/Control.h"

#include <memory>
#include <string>

namespace platform {
class ImageView;
}

// The advertisement row's picture: a control whose image view fills it (aspect fill, clipped) and keeps
// to its bounds when the frame changes. `url` is the page the advertisement leads to.
class KWAdvertisementView : public platform::Control {
public:
    // Its picture comes from the server and has no name: scripts reach it by this tag.
    static constexpr int kTag = 60000;

    explicit KWAdvertisementView(const platform::Rect& frame);
    std::string className() const override { return "KWAdvertisementView"; }

    const std::string& url() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }
    std::shared_ptr<platform::ImageView> imageView() const { return imageView_.lock(); }

    void setFrame(const platform::Rect& frame) override;

private:
    std::string url_;
    std::weak_ptr<platform::ImageView> imageView_;
};

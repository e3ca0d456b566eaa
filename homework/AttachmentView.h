#pragma once

#include "platform/core/Json.h"
#include "platform/ui/ImageView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class ScrollView;
}

// One thumbnail of a homework's attachment strip, 50 by 50: the kind's icon ("21" picture, "22" audio,
// "23" video), or the attachment's own small picture when its "smallurl" is a PNG or JPEG address.
// Thread rules: main thread only, like every view.
class AttachmentView : public platform::ImageView {
public:
    static constexpr double kSide = 50;
    // From one thumbnail of a strip to the next.
    static constexpr double kStep = 55;

    explicit AttachmentView(const platform::Rect& frame);
    std::string className() const override { return "AttachmentView"; }

    // Keeps the record ("id", "filetype", "smallurl", "bigurl") and shows it.
    void takeAttachment(const platform::Json& attachment);

    const platform::Json& attachment() const { return attachment_; }
    const std::shared_ptr<platform::ImageView>& imv() const { return imv_; }

    // The icon of an attachment kind; "" for a kind without one.
    static std::string iconFor(const std::string& filetype);

    // Fills a homework's attachment strip from the records `list`: one thumbnail `height` high every 55
    // points, in order, a single tap on it reporting it to `onTap`; the strip scrolls sideways over them and
    // hides when there are none. The thumbnails `old` are taken away first.
    static std::vector<std::shared_ptr<AttachmentView>>
    fillStrip(platform::ScrollView& strip, const platform::Json& list, double height,
              const std::vector<std::shared_ptr<AttachmentView>>& old,
              std::function<void(const AttachmentView&)> onTap);

private:
    platform::Json attachment_ = platform::Json::object();
    std::shared_ptr<platform::ImageView> imv_;
};

#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {
class ImageView;
class Label;
} // namespace platform

// The likes line of a feed row: a thumbs-up picture, then the names of those who like the post followed
// by "觉得很赞" (one name) or "  等N人觉得很赞" (N names), and a divider under the text.
// Thread rules: main thread only, like every view.
class NRSupportView : public platform::View {
public:
    static constexpr const char* kPicture = "support2";

    NRSupportView();
    std::string className() const override { return "NRSupportView"; }

    const std::string& supportlist() const { return supportlist_; }
    // The names joined with ","; an empty text hides the picture, the text and the divider.
    void setSupportlist(std::string supportlist);

    // The text shown for a list of names.
    static std::string supportText(const std::string& supportlist);

    const std::shared_ptr<platform::ImageView>& imgV() const { return imgV_; }
    const std::shared_ptr<platform::Label>& label() const { return label_; }
    const std::shared_ptr<platform::View>& fengeV() const { return fengeV_; }

private:
    std::string supportlist_;
    std::shared_ptr<platform::ImageView> imgV_;
    std::shared_ptr<platform::Label> label_;
    std::shared_ptr<platform::View> fengeV_;
};

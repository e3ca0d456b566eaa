#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace platform {
class Label;
}

// The footer under the picker's grid: how many photos and videos the album holds.
class DQAssetsSupplementaryView : public platform::View {
public:
    static constexpr double kHeight = 44;
    static constexpr double kInset = 8;

    explicit DQAssetsSupplementaryView(const platform::Rect& frame);
    std::string className() const override { return "DQAssetsSupplementaryView"; }

    // "%d Photos, %d Videos", "%d Videos" when there are no photos, "%d Photos" when there are no videos.
    void setNumberOfPhotosAndVideos(int photos, int videos);
    const std::shared_ptr<platform::Label>& sectionLabel() const { return sectionLabel_; }

private:
    std::shared_ptr<platform::Label> sectionLabel_;
};

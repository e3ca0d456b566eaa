#pragma once

#include "platform/ui/ScrollView.h"

#include <memory>

namespace platform {
class ImageView;
}

// A full-screen scroll view holding one large picture that the user pinches to zoom and pans. The image
// view is 2.5 times the screen (less the status bar) in each direction; the smallest zoom (0.4) shows it
// exactly screen-sized, the largest is 2. Its holders set the picture and add their own double tap.
// Thread rules: main thread only.
class GVZoomScrollView : public platform::ScrollView, public platform::ScrollViewDelegate {
public:
    static constexpr double kImageFactor = 2.5;
    static constexpr double kMaximumScale = 2;

    // The given frame is not used: the view always covers the application frame, at (0, 0).
    static std::shared_ptr<GVZoomScrollView> create(const platform::Rect& frame = {});
    GVZoomScrollView();
    std::string className() const override { return "GVZoomScrollView"; }

    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
    double minimumScale() const { return minimumScale_; }

    std::shared_ptr<platform::View> viewForZoomingInScrollView(platform::ScrollView&) override;
    void scrollViewDidEndZooming(platform::ScrollView&, platform::View* view, double scale) override;

private:
    std::shared_ptr<platform::ImageView> imageView_;
    double minimumScale_ = 1;
};

#include "ui/GVZoomScrollView.h"

#include "platform/ui/DeviceProfile.h"
#include "platform/ui/ImageView.h"

using namespace platform;

GVZoomScrollView::GVZoomScrollView() = default;

std::shared_ptr<GVZoomScrollView> GVZoomScrollView::create(const Rect& /*frame*/) {
    auto view = std::make_shared<GVZoomScrollView>();
    view->setDelegate(std::weak_ptr<ScrollViewDelegate>(view));
    const Rect app = DeviceProfile::current().applicationFrame();
    view->setFrame({0, 0, app.width(), app.height()});

    view->imageView_ = std::make_shared<ImageView>(Rect{0, 0, app.width() * kImageFactor, app.height() * kImageFactor});
    view->imageView_->setContentMode(ContentMode::ScaleAspectFit);
    view->imageView_->setUserInteractionEnabled(true);
    view->addSubview(view->imageView_);

    view->minimumScale_ = view->frame().width() / view->imageView_->frame().width();
    view->setMinimumZoomScale(view->minimumScale_);
    view->setZoomScale(view->minimumScale_);
    view->setMaximumZoomScale(kMaximumScale);
    return view;
}

std::shared_ptr<View> GVZoomScrollView::viewForZoomingInScrollView(ScrollView&) {
    return imageView_;
}

void GVZoomScrollView::scrollViewDidEndZooming(ScrollView&, View* /*view*/, double scale) {
    setZoomScale(scale, false);
}

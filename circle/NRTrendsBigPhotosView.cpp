/*
 * Shows a list of pictures full screen as a horizontally paged strip of zoomable pages, with a
 * page indicator and a save-to-album button. NRPhoto and SendPara inputs are both reduced to Item
 * pairs (thumbnail, full address) and handed to fill, which rebuilds the strip, the indicator and
 * one page per item. The scroll delegate keeps the indicator in step with the offset, and
 * saveToPhoto uses the indicator's page to pick the image. fill and makePage call
 * shared_from_this, so the view must be owned by the shared_ptr that create returns.
 */
#include "circle/NRTrendsBigPhotosView.h"

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Sandbox.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "ui/GVZoomScrollView.h"
#include "ui/HUDHelper.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

using platform::Color;
using platform::Rect;

namespace {

constexpr Rect kSaveButtonFrame{10, 80, 47, 30}; // y: below the height of the viewer's first frame
constexpr platform::Size kPageControlSize{150, 50};
constexpr double kPageControlFromBottom = 20;

} // namespace

std::shared_ptr<NRTrendsBigPhotosView> NRTrendsBigPhotosView::create(const Rect& frame) {
    // The private Key means only members can construct the view, so every viewer comes from here,
    // owned by a shared_ptr.
    auto view = std::make_shared<NRTrendsBigPhotosView>(Key{}, frame);
    std::weak_ptr<NRTrendsBigPhotosView> weak = view;
    if (auto button = view->saveButton())
        button->addAction(platform::ControlEvent::TouchUpInside, [weak](platform::Control&) {
            if (auto self = weak.lock())
                self->saveToPhoto();
        });
    return view;
}

NRTrendsBigPhotosView::NRTrendsBigPhotosView(Key, const Rect& frame)
    : View(frame), scrollView_(std::make_shared<platform::ScrollView>()) {
    setBackgroundColor(Color::black());
    addSubview(scrollView_);
    auto button = std::make_shared<platform::Button>(platform::ButtonType::Custom);
    button->setFrame({kSaveButtonFrame.x(), frame.height() + kSaveButtonFrame.y(), kSaveButtonFrame.width(),
                      kSaveButtonFrame.height()});
    button->setBackgroundImage(platform::Image::named(kSaveButtonPicture), platform::ControlState::Normal);
    addSubview(button);
    saveButton_ = button;
}

void NRTrendsBigPhotosView::setScrollViewBigPhotos(const std::vector<NRPhoto>& photos, int selectIndex) {
    std::vector<Item> items;
    items.reserve(photos.size());
    for (const auto& photo : photos)
        items.push_back({photo.smallurl, photo.bigurl});
    fill(items, selectIndex);
}

void NRTrendsBigPhotosView::setScrollViewBigPhotos(const std::vector<SendPara>& paras, int selectIndex) {
    std::vector<Item> items;
    items.reserve(paras.size());
    for (const auto& para : paras)
        items.push_back({para.smallurl(), para.bigurl()});
    fill(items, selectIndex);
}

void NRTrendsBigPhotosView::fill(const std::vector<Item>& items, int selectIndex) {
    const Rect screen = platform::DeviceProfile::current().screenBounds();
    // The viewer takes the whole screen whatever frame it was created with; the save button keeps
    // the position it got at creation.
    setFrame(screen);
    const double width = screen.width();
    const double height = screen.height();

    // A viewer filled again while shown starts from an empty strip: its earlier pages and indicator go.
    scrollView_->removeAllSubviews();
    pages_.clear();
    if (pageControl_)
        pageControl_->removeFromSuperview();

    // Each page owns a slot kPageGap wider than the screen, and the strip starts half a gap left
    // of the screen. On a 320-wide screen the strip is 330 wide at x -5, and page i sits at 330*i
    // + 5, so neighbouring pages are 10 apart and a paged page lines up with the screen.
    scrollView_->setFrame({screen.x() - kPageGap / 2, screen.y(), width + kPageGap, height});
    const double stripWidth = scrollView_->frame().width();
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto page = makePage(items[i]);
        page->setFrame({stripWidth * double(i) + kPageGap / 2, 0, width, height});
        scrollView_->addSubview(page);
        pages_.push_back(page);
    }
    // A content height of 0 allows only horizontal scrolling; paging moves one 330-point slot at a
    // time in the example above.
    scrollView_->setContentSize({double(items.size()) * stripWidth, 0});
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setPagingEnabled(true);
    scrollView_->setDelegate(std::weak_ptr<platform::ScrollViewDelegate>(
        std::static_pointer_cast<NRTrendsBigPhotosView>(shared_from_this())));

    pageControl_ = std::make_shared<platform::PageControl>();
    pageControl_->setBounds({{0, 0}, kPageControlSize});
    pageControl_->setCenter({width / 2, height - kPageControlFromBottom});
    pageControl_->setNumberOfPages(int(items.size()));
    pageControl_->setPageIndicatorTintColor(Color::gray());
    pageControl_->setCurrentPageIndicatorTintColor(Color::white());
    addSubview(pageControl_);
    pageControl_->setCurrentPage(selectIndex);

    // With 330-point slots, selectIndex 2 scrolls to offset 660, which scrollViewDidScroll maps
    // back to page 2.
    scrollView_->setContentOffset({double(selectIndex) * stripWidth, 0}, true);
    // The indicator was added after the button, so the button is brought back above it.
    if (auto button = saveButton())
        bringSubviewToFront(button.get());
}

std::shared_ptr<GVZoomScrollView> NRTrendsBigPhotosView::makePage(const Item& item) {
    auto page = GVZoomScrollView::create();
    std::weak_ptr<NRTrendsBigPhotosView> weak = std::static_pointer_cast<NRTrendsBigPhotosView>(shared_from_this());
    auto singleTap = std::make_shared<platform::TapGestureRecognizer>([weak](platform::TapGestureRecognizer&) {
        if (auto self = weak.lock())
            self->close();
    });
    auto doubleTap = std::make_shared<platform::TapGestureRecognizer>([](platform::TapGestureRecognizer& tap) {
        // The double tap is attached to the page itself, so its view is the GVZoomScrollView to
        // zoom.
        if (auto zoomed = std::dynamic_pointer_cast<GVZoomScrollView>(tap.view()))
            toggleZoom(*zoomed);
    });
    doubleTap->setNumberOfTapsRequired(2);
    // A single tap waits for the double tap to fail, so a double tap zooms without also closing
    // the viewer.
    singleTap->requireGestureRecognizerToFail(doubleTap);
    page->imageView()->addGestureRecognizer(singleTap);
    page->addGestureRecognizer(doubleTap);

    // The thumbnail is the placeholder only when the cache has it at once.
    auto scratch = std::make_shared<platform::ImageView>();
    platform::setImageWithURL(scratch, item.smallurl);
    auto placeholder = scratch->image();

    if (item.bigurl.starts_with('/')) {
        // A file path, not an address: only a file of the app's own folders is read.
        page->imageView()->setImage(isInsideSandbox(item.bigurl) ? platform::Image::fromFile(item.bigurl)
                                                                 : placeholder);
    } else {
        platform::setImageWithURL(page->imageView(), item.bigurl, placeholder);
    }
    return page;
}

bool NRTrendsBigPhotosView::isInsideSandbox(const std::string& path) {
    // Resolving the path and testing containment are left to the current context's sandbox.
    return platform::Context::current().sandbox().contains(path);
}

void NRTrendsBigPhotosView::close() {
    removeFromSuperview();
}

void NRTrendsBigPhotosView::toggleZoom(GVZoomScrollView& page) {
    // Any scale other than 2 goes to 2; at 2 the page returns to its minimum scale.
    page.setZoomScale(page.zoomScale() != kZoomedScale ? kZoomedScale : page.minimumScale(), true);
}

void NRTrendsBigPhotosView::scrollViewDidScroll(platform::ScrollView& scrollView) {
    const double width = scrollView.frame().width();
    // The page is the floor of offset over slot width: offset 700 in 330-point slots gives page 2.
    // A zero width is skipped so there is no division by zero.
    if (pageControl_ && width > 0)
        pageControl_->setCurrentPage(int(std::floor(scrollView.contentOffset().x / width)));
}

void NRTrendsBigPhotosView::saveToPhoto() {
    if (!pageControl_)
        return;
    const int current = pageControl_->currentPage();
    // The indicator's page can be out of range, for example when a fill had no items; nothing is
    // saved then.
    if (current < 0 || std::size_t(current) >= pages_.size())
        return;
    auto image = pages_[std::size_t(current)]->imageView()->image();
    if (!image)
        return; // nothing shown yet: there is nothing to save
    // The outcome arrives through the callback; only a failure is logged, with the album's error
    // text.
    platform::PhotoAlbum::shared()->saveImage(image, [](const std::optional<std::string>& error) {
        if (error) {
            platform::log("Saving the picture to the album failed: {}", *error);
            HUDHelper::showError(kSaveFailed);
        } else {
            HUDHelper::showSuccess(kSaveSucceeded);
        }
    });
}

#pragma once

#include "circle/NRPhoto.h"
#include "circle/SendPara.h"
#include "platform/ui/ScrollView.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class GestureRecognizer;
class PageControl;
} // namespace platform

class GVZoomScrollView;

// The full-screen photo viewer: black, one zoomable page per picture side by side with 10-point gaps,
// paged horizontally, with a page indicator and a save-to-album button. A single tap on a picture closes
// the viewer (takes it out of its superview); a double tap zooms to 2 and back to the fit zoom. Each page
// shows the item's thumbnail, when the image cache holds it already, until the full picture has arrived;
// a full picture whose address is a file of the app's own folders (the sandbox) is shown from that file
// at once. A file anywhere else is never read.
//
// The caller fills the viewer, then adds it to its window over everything. Filling a viewer again (the
// feed keeps one) replaces its pages.
// Thread rules: main thread only, like every view.
class NRTrendsBigPhotosView : public platform::View, public platform::ScrollViewDelegate {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr const char* kSaveButtonPicture = "pomav_btn_photo_save";
    static constexpr const char* kSaveFailed = "图片保存失败";
    static constexpr const char* kSaveSucceeded = "图片保存成功";
    // Pages sit this far apart.
    static constexpr double kPageGap = 10;
    static constexpr double kZoomedScale = 2;

    // The viewer with the save button near the bottom of `frame` (80 points below its height).
    static std::shared_ptr<NRTrendsBigPhotosView> create(const platform::Rect& frame);
    NRTrendsBigPhotosView(Key, const platform::Rect& frame);
    std::string className() const override { return "NRTrendsBigPhotosView"; }

    // Fills the viewer over the whole screen with one page per item and shows the item at `selectIndex`.
    void setScrollViewBigPhotos(const std::vector<NRPhoto>& photos, int selectIndex);
    void setScrollViewBigPhotos(const std::vector<SendPara>& items, int selectIndex);

    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    // Made at each fill; empty before the first.
    const std::shared_ptr<platform::PageControl>& pageControl() const { return pageControl_; }
    std::shared_ptr<platform::Button> saveButton() const { return saveButton_.lock(); }
    // The pages of the last fill, in order.
    const std::vector<std::shared_ptr<GVZoomScrollView>>& pages() const { return pages_; }

    // Writes the picture of the current page to the saved-photos album, then shows "图片保存成功" or
    // "图片保存失败". A page that shows no picture yet saves nothing.
    void saveToPhoto();

    // Whether `path` lies inside the app's own folders once resolved (".." and links followed).
    static bool isInsideSandbox(const std::string& path);

    void scrollViewDidScroll(platform::ScrollView& scrollView) override;

private:
    struct Item {
        std::string smallurl;
        std::string bigurl;
    };
    void fill(const std::vector<Item>& items, int selectIndex);
    std::shared_ptr<GVZoomScrollView> makePage(const Item& item);
    void close();
    static void toggleZoom(GVZoomScrollView& page);

    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::PageControl> pageControl_;
    std::weak_ptr<platform::Button> saveButton_;
    std::vector<std::shared_ptr<GVZoomScrollView>> pages_;
};

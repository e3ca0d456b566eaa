#pragma once

#include "circle/NRPhoto.h"
#include "platform/ui/View.h"

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

class NRTrendsPhotoView;

// The picture grid of a feed row: nine thumbnails made once (tags 0 to 8), of which the first n show the
// post's n pictures. One picture shows alone at 200 x 150; more make rows of three 70 x 70 thumbnails
// (two a row for exactly four). The grid carries its row's tag, so that the feed finds the post of a
// tapped thumbnail.
// Thread rules: main thread only, like every view.
class NRTrendsPhotosView : public platform::View {
    struct Key {
        explicit Key() = default;
    };

public:
    // Posted when a thumbnail is tapped. The object is the tapped NRTrendsPhotoView: its tag is the
    // picture's index among the post's pictures, its superview (this grid) carries the row's tag. No user
    // info.
    static constexpr const char* kPhotoViewClickNotification = "photoViewClick";
    static constexpr std::size_t kMaxPhotos = 9;

    static std::shared_ptr<NRTrendsPhotosView> create();
    explicit NRTrendsPhotosView(Key);
    std::string className() const override { return "NRTrendsPhotosView"; }

    // The grid's size for n thumbnails (the layout's).
    static platform::Size sizeWithPhotosCount(std::size_t count);

    const std::vector<NRPhoto>& img_urls() const { return img_urls_; }
    // Shows the first nine pictures and hides the other thumbnails.
    void setImg_urls(std::vector<NRPhoto> pictures);

    const std::array<std::shared_ptr<NRTrendsPhotoView>, kMaxPhotos>& photoViewArr() const { return photoViewArr_; }

    // A thumbnail's button was tapped: posts kPhotoViewClickNotification with it.
    void photoViewClick(const std::shared_ptr<NRTrendsPhotoView>& thumbnail);

private:
    std::array<std::shared_ptr<NRTrendsPhotoView>, kMaxPhotos> photoViewArr_;
    std::vector<NRPhoto> img_urls_;
};

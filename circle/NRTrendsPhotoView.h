#pragma once

#include "circle/NRPhoto.h"
#include "platform/ui/ImageView.h"

#include <memory>

namespace platform {
class Button;
}

// One thumbnail of a post's picture grid: the picture's thumbnail, loaded through the image cache, with a
// clear button over it that takes the tap and tells the grid (NRTrendsPhotosView), which posts
// "photoViewClick" with this thumbnail.
// Thread rules: main thread only, like every view.
class NRTrendsPhotoView : public platform::ImageView {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr const char* kPlaceholder = "home_image_blank";

    static std::shared_ptr<NRTrendsPhotoView> create();
    explicit NRTrendsPhotoView(Key);
    std::string className() const override { return "NRTrendsPhotoView"; }

    const NRPhoto& photo() const { return photo_; }
    // Shows the placeholder, then the thumbnail at the picture's "smallurl" once the cache has it.
    void setPhoto(NRPhoto photo);

    const std::shared_ptr<platform::Button>& btn() const { return btn_; }

private:
    NRPhoto photo_;
    std::shared_ptr<platform::Button> btn_;
};

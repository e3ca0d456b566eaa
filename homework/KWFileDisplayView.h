#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

// One attachment tile of the publish screen (70 x 80 there): the attachment's picture, a delete button in
// the top right corner and a caption below. The owner fills the picture and caption and wires the button.
// Thread rules: main thread only.
class KWFileDisplayView : public platform::View {
public:
    static constexpr const char* kDeletePicture = "homework_image_file_delete";

    explicit KWFileDisplayView(const platform::Rect& frame = {});
    std::string className() const override { return "KWFileDisplayView"; }

    // The subview list owns them.
    std::shared_ptr<platform::ImageView> imageView() const { return imageView_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Button> deleteButton() const { return deleteButton_.lock(); }

private:
    std::weak_ptr<platform::ImageView> imageView_;
    std::weak_ptr<platform::Button> deleteButton_;
    std::weak_ptr<platform::Label> titleLabel_;
};

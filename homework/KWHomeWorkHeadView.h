#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {
class ImageView;
class Label;
} // namespace platform

// Introduces one kind of homework on a green ground: its picture, a bold title and a one-line explanation.
// Kind 0 is picture homework, 1 audio homework, any other value video homework.
// Thread rules: main thread only, like every view.
class KWHomeWorkHeadView : public platform::View {
public:
    explicit KWHomeWorkHeadView(const platform::Rect& frame = {});
    std::string className() const override { return "KWHomeWorkHeadView"; }

    unsigned headType() const { return headType_; }
    // Fills the picture and the two labels for the kind.
    void setHeadType(unsigned headType);

    std::shared_ptr<platform::ImageView> imageView() const { return imageView_.lock(); }
    std::shared_ptr<platform::Label> nameLabel() const { return nameLabel_.lock(); }
    std::shared_ptr<platform::Label> detailLabel() const { return detailLabel_.lock(); }

    void layoutSubviews() override;

private:
    unsigned headType_ = 0;
    // The subview list owns them.
    std::weak_ptr<platform::ImageView> imageView_;
    std::weak_ptr<platform::Label> nameLabel_;
    std::weak_ptr<platform::Label> detailLabel_;
};

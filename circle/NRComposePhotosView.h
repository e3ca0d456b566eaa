#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace platform {
class Button;
class Image;
} // namespace platform
class NRComposePhotosView;

// What the photo strip reports; both optional.
class NRComposePhotosViewDelegate {
public:
    virtual ~NRComposePhotosViewDelegate() = default;
    virtual void composePhotosViewDidClickAddBtn(NRComposePhotosView&, platform::Button&) {}
    virtual void composePhotosViewDidImageIndex(NRComposePhotosView&, int /*index*/) {}
};

// The compose screen's photo strip: the photos' square thumbnails, the newest first, four to a row with
// 10-point gaps, and the add button always last. Each subview's tag is its place.
// Thread rules: main thread only.
class NRComposePhotosView : public platform::View {
public:
    static constexpr const char* kAddPicture = "添加图片.jpg";
    static constexpr int kColumns = 4;
    static constexpr double kGap = 10;

    explicit NRComposePhotosView(const platform::Rect& frame);
    static std::shared_ptr<NRComposePhotosView> create(const platform::Rect& frame);
    std::string className() const override { return "NRComposePhotosView"; }

    std::shared_ptr<NRComposePhotosViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<NRComposePhotosViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<platform::Button>& addImageBtn() const { return addImageBtn_; }

    // A thumbnail of the picture, put first.
    void addImage(const std::shared_ptr<platform::Image>& image);
    void layoutSubviews() override;

private:
    void setup();

    std::weak_ptr<NRComposePhotosViewDelegate> delegate_;
    std::shared_ptr<platform::Button> addImageBtn_;
};

/*
 * Builds the overlay's three stacked, white, centred labels and turns a fraction into percentage
 * text that is set on the main queue. The view keeps only weak references to the progress and
 * count labels, so they live as long as they remain its subviews.
 */
#include "services/KWUploadProgressView.h"

#include "platform/core/Dispatch.h"

#include <fmt/format.h>

namespace {

std::shared_ptr<platform::Label> whiteLabel(double y, double width, double height, double fontSize, std::string text) {
    auto label = std::make_shared<platform::Label>(platform::Rect(0, y, width, height));
    label->setTextColor(platform::Color::white());
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setFont(platform::Font::system(fontSize));
    label->setText(std::move(text));
    return label;
}

} // namespace

std::shared_ptr<KWUploadProgressView> KWUploadProgressView::initWithFrame(const platform::Rect& frame) {
    auto view = std::make_shared<KWUploadProgressView>(frame);
    view->addLabels();
    return view;
}

KWUploadProgressView::KWUploadProgressView(const platform::Rect& frame) : View(frame) {}

void KWUploadProgressView::addLabels() {
    const double width = bounds().width();
    addSubview(whiteLabel(20, width, 30, 18, "上传中..."));
    auto progress = whiteLabel(50, width, 60, 32, "0%");
    progressLabel_ = progress;
    addSubview(std::move(progress));
    auto count = whiteLabel(110, width, 30, 18, "1/1");
    countLabel_ = count;
    addSubview(std::move(count));
}

std::string KWUploadProgressView::percentText(float progress) {
    // Above 1 the text is clamped. Otherwise "{:.0f}" rounds, so 0.456 becomes "46%".
    if (progress > 1)
        return "100%";
    return fmt::format("{:.0f}%", static_cast<double>(progress * 100));
}

void KWUploadProgressView::setProgress(float progress) {
    // The weak copy is taken and the text is formatted on the calling thread. If the label is gone
    // by the time the main queue runs the task, nothing happens.
    std::weak_ptr<platform::Label> label = progressLabel_;
    platform::MainQueue::async([label, text = percentText(progress)] {
        if (auto shown = label.lock())
            shown->setText(text);
    });
}

#include "platform/ui/Button.h"

#include "platform/ui/TextMetrics.h"

#include <cmath>

namespace platform {

Button::Button(ButtonType type, const Rect& frame) : Control(frame), type_(type) {
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::system(15));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    imageView_ = std::make_shared<ImageView>();
    titleLabel_->setHidden(true);
    imageView_->setHidden(true);
    addSubview(imageView_);
    addSubview(titleLabel_);
    refresh();
}

template <class T> const T* Button::lookup(const std::map<unsigned, T>& m, unsigned state) {
    if (auto it = m.find(state); it != m.end())
        return &it->second;
    if (auto it = m.find(ControlState::Normal); it != m.end())
        return &it->second;
    return nullptr;
}

void Button::setTitle(std::optional<std::string> title, unsigned state) {
    if (title)
        titles_[state] = std::move(*title);
    else
        titles_.erase(state);
    refresh();
}

std::string Button::titleForState(unsigned state) const {
    auto* t = lookup(titles_, state);
    return t ? *t : std::string{};
}

void Button::setTitleColor(std::optional<Color> color, unsigned state) {
    if (color)
        titleColors_[state] = *color;
    else
        titleColors_.erase(state);
    refresh();
}

Color Button::titleColorForState(unsigned state) const {
    if (auto* c = lookup(titleColors_, state))
        return *c;
    if (type_ == ButtonType::Custom)
        return Color::white();
    if (state & ControlState::Disabled)
        return Color::white(0.56, 0.8);
    return effectiveTintColor();
}

void Button::setImage(std::shared_ptr<Image> image, unsigned state) {
    if (image)
        images_[state] = std::move(image);
    else
        images_.erase(state);
    refresh();
}

std::shared_ptr<Image> Button::imageForState(unsigned state) const {
    auto* i = lookup(images_, state);
    return i ? *i : nullptr;
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, unsigned state) {
    if (image)
        backgrounds_[state] = std::move(image);
    else
        backgrounds_.erase(state);
    refresh();
}

std::shared_ptr<Image> Button::backgroundImageForState(unsigned state) const {
    auto* i = lookup(backgrounds_, state);
    return i ? *i : nullptr;
}

void Button::setContentEdgeInsets(const EdgeInsets& e) {
    contentInsets_ = e;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& e) {
    titleInsets_ = e;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& e) {
    imageInsets_ = e;
    setNeedsLayout();
}

void Button::stateDidChange() {
    refresh();
}

void Button::refresh() {
    std::string title = currentTitle();
    titleLabel_->setText(title);
    titleLabel_->setTextColor(currentTitleColor());
    titleLabel_->setHidden(title.empty());
    auto img = currentImage();
    imageView_->setImage(img);
    imageView_->setHidden(!img);
    setNeedsLayout();
}

void Button::layoutSubviews() {
    Rect content = bounds().inset(contentInsets_);
    Size img = imageView_->isHidden() ? Size{} : imageView_->image()->size();
    Size title{};
    if (!titleLabel_->isHidden()) {
        Size measured = TextMetrics::measure(titleLabel_->text(), titleLabel_->font());
        double room = std::max(0.0, content.width() - img.width);
        title = {std::min(std::ceil(measured.width), room), std::ceil(measured.height)};
    }
    double total = img.width + title.width;
    double x = content.x() + (content.width() - total) / 2;
    double shiftFactor = 0.5;
    switch (contentHorizontalAlignment()) {
    case ContentHorizontalAlignment::Left:
    case ContentHorizontalAlignment::Fill:
        x = content.x();
        shiftFactor = 1;
        break;
    case ContentHorizontalAlignment::Right:
        x = content.maxX() - total;
        shiftFactor = 1;
        break;
    case ContentHorizontalAlignment::Center:
        break;
    }
    auto placeY = [&](double h) {
        switch (contentVerticalAlignment()) {
        case ContentVerticalAlignment::Top:
            return content.y();
        case ContentVerticalAlignment::Bottom:
            return content.maxY() - h;
        default:
            return content.y() + (content.height() - h) / 2;
        }
    };
    // Edge insets move the element: by half their difference while centred, fully when aligned.
    auto shifted = [&](Rect r, const EdgeInsets& e) {
        double dx = contentHorizontalAlignment() == ContentHorizontalAlignment::Right ? -e.right * shiftFactor
                    : contentHorizontalAlignment() == ContentHorizontalAlignment::Center
                        ? (e.left - e.right) * shiftFactor
                        : e.left * shiftFactor;
        double dy = (e.top - e.bottom) / 2;
        return r.offsetBy(dx, dy);
    };
    imageView_->setFrame(shifted({x, placeY(img.height), img.width, img.height}, imageInsets_));
    titleLabel_->setFrame(shifted({x + img.width, placeY(title.height), title.width, title.height}, titleInsets_));
}

Size Button::sizeThatFits(Size) const {
    Size img = currentImage() ? currentImage()->size() : Size{};
    Size title = TextMetrics::measure(currentTitle(), titleLabel_->font());
    Size bg = currentBackgroundImage() ? currentBackgroundImage()->size() : Size{};
    double w = std::ceil(img.width + title.width) + contentInsets_.horizontal();
    double h = std::ceil(std::max(img.height, title.height)) + contentInsets_.vertical();
    return {std::max(w, bg.width), std::max(h, bg.height)};
}

std::string Button::describeContent() const {
    std::string out;
    auto title = currentTitle();
    if (!title.empty())
        out = quoteForDump(title);
    auto add = [&](std::string part) {
        if (!out.empty())
            out += " ";
        out += part;
    };
    if (auto img = currentImage()) {
        add("image=" + img->describe());
        // The picture is part of the button: its turn shows here.
        if (auto turned = formatTransform(imageView_->transform()); !turned.empty())
            add("image " + turned);
    }
    if (auto bg = currentBackgroundImage())
        add("background=" + bg->describe());
    auto flags = stateFlags();
    if (!flags.empty())
        add(flags.substr(1));
    return out;
}

} // namespace platform

/*
 * Builds a cell's subviews for its style, lays them out from the cell's bounds on each layout
 * pass, keeps the labels' highlight in step with selection, and passes taps and swipes to the
 * table showing the cell. Layout first narrows the content view to leave room for an accessory,
 * then puts back any picture or label that has something to show, then places them by style. Tap
 * and swipe handling finds the cell's row through the table's indexPathForCell and does nothing
 * for a cell the table does not show.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMetrics.h"

#include <cmath>

namespace platform {

namespace {
constexpr double kMargin = 15;
// Used only when an accessory type is set without an accessory view.
constexpr double kAccessoryWidth = 33; // the room the platform's accessories take at the right
} // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, 44}), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(Color::white());
    // Sized to the cell's starting bounds; layoutSubviews sets its frame again on each pass.
    contentView_ = std::make_shared<View>(bounds());
    addSubview(contentView_);
    imageView_ = std::make_shared<ImageView>();
    textLabel_ = std::make_shared<Label>();
    textLabel_->setFont(Font::system(18));
    // Only the Default style leaves detailTextLabel_ null; the other styles' layout cases use it
    // without a null check because these cases always make it.
    switch (style_) {
    case TableViewCellStyle::Default:
        break;
    case TableViewCellStyle::Subtitle:
        detailTextLabel_ = std::make_shared<Label>();
        detailTextLabel_->setFont(Font::system(12));
        break;
    case TableViewCellStyle::Value1:
        detailTextLabel_ = std::make_shared<Label>();
        detailTextLabel_->setFont(Font::system(17));
        detailTextLabel_->setTextColor(Color::fromRGB255(142, 142, 147));
        detailTextLabel_->setTextAlignment(TextAlignment::Right);
        break;
    case TableViewCellStyle::Value2:
        textLabel_->setFont(Font::system(15));
        textLabel_->setTextAlignment(TextAlignment::Right);
        textLabel_->setTextColor(Color::fromRGB255(0, 122, 255));
        detailTextLabel_ = std::make_shared<Label>();
        detailTextLabel_->setFont(Font::system(15));
        break;
    }
    // The labels and the picture join the content view when they first have something to show.
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> v) {
    if (backgroundView_)
        backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(v);
    if (backgroundView_) {
        backgroundView_->setFrame(bounds());
        // Index 0 puts the background behind the content view and the accessory.
        insertSubview(backgroundView_, 0);
    }
}

void TableViewCell::setAccessoryType(CellAccessoryType t) {
    accessoryType_ = t;
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> v) {
    if (accessoryView_)
        accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(v);
    if (accessoryView_)
        addSubview(accessoryView_);
    setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    // The text label highlights only for a selected cell whose selection style is not None; the
    // detail label copies its state.
    textLabel_->setHighlighted(selected && selectionStyle_ != CellSelectionStyle::None);
    if (detailTextLabel_)
        detailTextLabel_->setHighlighted(textLabel_->isHighlighted());
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
}

void TableViewCell::setEditing(bool editing, bool) {
    editing_ = editing;
    setNeedsLayout();
}

// Clears only selection and highlight; texts, picture and accessory stay for whoever dequeues the
// cell to set.
void TableViewCell::prepareForReuse() {
    selected_ = false;
    highlighted_ = false;
    textLabel_->setHighlighted(false);
    if (detailTextLabel_)
        detailTextLabel_->setHighlighted(false);
}

void TableViewCell::layoutSubviews() {
    Rect b = bounds();
    if (backgroundView_)
        backgroundView_->setFrame(b);
    double right = b.width();
    if (accessoryView_) {
        Rect a = accessoryView_->frame();
        accessoryView_->setFrame(
            {b.width() - kMargin - a.width(), (b.height() - a.height()) / 2, a.width(), a.height()});
        // The content view ends where the accessory starts: a 320-wide cell with a 24-wide
        // accessory view puts it at x 281.
        right = accessoryView_->frame().x();
    } else if (accessoryType_ != CellAccessoryType::None) {
        // Example: 320 - 33 gives a content view 287 wide.
        right = b.width() - kAccessoryWidth;
    }
    contentView_->setFrame({0, 0, right, b.height()});

    // Put back what a screen took out of the content view, when it has something to show.
    auto ensure = [&](const std::shared_ptr<View>& v, bool shows) {
        // The superview check keeps repeated layouts from adding a view twice; views with nothing
        // to show are left where they are.
        if (v && shows && v->superviewPtr() != contentView_.get())
            contentView_->addSubview(v);
    };
    ensure(imageView_, imageView_->image() != nullptr);
    ensure(textLabel_, !textLabel_->text().empty());
    if (detailTextLabel_)
        ensure(detailTextLabel_, !detailTextLabel_->text().empty());

    const double h = b.height();
    const double cw = contentView_->bounds().width();
    // Ten points per indentation level: level 2 starts the text at x 35.
    double x = kMargin + indentationLevel_ * 10.0;
    if (auto img = imageView_->image()) {
        Size s = img->size();
        imageView_->setFrame({x, (h - s.height) / 2, s.width, s.height});
        // Text moves past the picture plus a margin: a 40-wide picture at x 15 starts the text at
        // 70.
        x += s.width + kMargin;
    }
    double width = std::max(0.0, cw - x - kMargin);
    auto textH = [](const Label& l) { return std::ceil(l.font().lineHeight()); };
    switch (style_) {
    case TableViewCellStyle::Default:
        textLabel_->setFrame({x, 0, width, h});
        break;
    case TableViewCellStyle::Subtitle: {
        double th = textH(*textLabel_), dh = textH(*detailTextLabel_);
        bool hasDetail = !detailTextLabel_->text().empty();
        // Centers the title and detail as a pair; without detail text only the title's height is
        // centered, and the detail frame still sits below it.
        double top = (h - th - (hasDetail ? dh : 0)) / 2;
        textLabel_->setFrame({x, top, width, th});
        detailTextLabel_->setFrame({x, top + th, width, dh});
        break;
    }
    case TableViewCellStyle::Value1: {
        // Detail width is its measured text, capped at the free width: with content width 320, x
        // 15 and text measuring 50, the detail sits at 255 and the text label gets 234.
        double dw = std::min(width, std::ceil(TextMetrics::width(detailTextLabel_->text(), detailTextLabel_->font())));
        detailTextLabel_->setFrame({cw - kMargin - dw, 0, dw, h});
        textLabel_->setFrame({x, 0, std::max(0.0, width - dw - 6), h});
        break;
    }
    case TableViewCellStyle::Value2: {
        // Value2 keeps a fixed 67-point title column, with the detail starting 6 points after it.
        double lw = 67;
        textLabel_->setFrame({x, 0, lw, h});
        detailTextLabel_->setFrame({x + lw + 6, 0, std::max(0.0, width - lw - 6), h});
        break;
    }
    }
}

bool TableViewCell::handleTap(Point, int) {
    auto table = tableView();
    if (!table)
        return false;
    // Empty when the table shows no row for this cell, so the tap is not handled.
    auto path = table->indexPathForCell(this);
    if (!path)
        return false;
    return table->userSelectRow(*path);
}

bool TableViewCell::handleSwipe(SwipeDirection direction) {
    auto table = tableView();
    auto path = table ? table->indexPathForCell(this) : std::nullopt;
    if (!path)
        return false;
    if (direction == SwipeDirection::Left)
        return table->showDeleteConfirmation(*path);
    // A right swipe is handled only while this row's delete button shows; otherwise the swipe is
    // refused.
    if (direction == SwipeDirection::Right && table->deleteConfirmationRow() == path) {
        table->hideDeleteConfirmation();
        return true;
    }
    return false;
}

std::string TableViewCell::describeContent() const {
    std::string out;
    switch (accessoryType_) {
    case CellAccessoryType::None:
        break;
    case CellAccessoryType::DisclosureIndicator:
        out = "accessory=disclosure";
        break;
    case CellAccessoryType::DetailDisclosureButton:
        out = "accessory=detail-disclosure";
        break;
    case CellAccessoryType::Checkmark:
        out = "accessory=checkmark";
        break;
    case CellAccessoryType::DetailButton:
        out = "accessory=detail";
        break;
    }
    // The space separates the marker from an accessory description.
    if (selected_)
        out += out.empty() ? "[selected]" : " [selected]";
    return out;
}

} // namespace platform

#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class SlideTableViewCell;

// What a slide row tells its owner: its content about to slide back or aside and done sliding, and taps on
// the delete and second buttons behind it. A row here reports only that it was put back closed
// (didCellHided), when it is prepared for reuse.
class SlideTableViewCellDelegate {
public:
    virtual ~SlideTableViewCellDelegate() = default;
    virtual void didCellWillHide(SlideTableViewCell& cell) = 0;
    virtual void didCellHided(SlideTableViewCell& cell) = 0;
    virtual void didCellWillShow(SlideTableViewCell& cell) = 0;
    virtual void didCellShowed(SlideTableViewCell& cell) = 0;
    virtual void didCellClickedDeleteButton(SlideTableViewCell& cell) = 0;
    virtual void didCellClickedMoreButton(SlideTableViewCell& cell) = 0;
};

// A table row whose visible content lives in a white moving content view that fills the row; subclasses
// put their views in moveContentView(). When the row is prepared for reuse its moving content goes back
// to the content view's frame, everything in it takes touches again and the delegate hears didCellHided.
//
// Thread rules: main thread only.
class SlideTableViewCell : public platform::TableViewCell {
public:
    explicit SlideTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                                std::string reuseIdentifier = {});
    std::string className() const override { return "SlideTableViewCell"; }

    const std::shared_ptr<platform::View>& moveContentView() const { return moveContentView_; }
    std::shared_ptr<SlideTableViewCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SlideTableViewCellDelegate> delegate) { delegate_ = std::move(delegate); }

    void layoutSubviews() override;
    // Selecting keeps the row white: the selection shows no colour of its own.
    void setSelected(bool selected, bool animated = false) override;
    void prepareForReuse() override;

private:
    std::shared_ptr<platform::View> moveContentView_;
    std::weak_ptr<SlideTableViewCellDelegate> delegate_;
};

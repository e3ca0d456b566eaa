#pragma once

#include "platform/ui/Control.h"

namespace platform {

// Dots for pages. A tap on the right half goes to the next page, on the left half to the previous one,
// and sends ValueChanged when the page changed.
class PageControl : public Control {
public:
    PageControl();
    explicit PageControl(const Rect& frame);
    std::string className() const override { return "PageControl"; }

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int n);
    int currentPage() const { return current_; }
    // Clamped to the pages.
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool on) { hidesForSinglePage_ = on; }
    bool defersCurrentPageDisplay() const { return defersCurrentPageDisplay_; }
    void setDefersCurrentPageDisplay(bool on) { defersCurrentPageDisplay_ = on; }
    std::optional<Color> pageIndicatorTintColor() const { return pageTint_; }
    void setPageIndicatorTintColor(std::optional<Color> c) { pageTint_ = c; }
    std::optional<Color> currentPageIndicatorTintColor() const { return currentTint_; }
    void setCurrentPageIndicatorTintColor(std::optional<Color> c) { currentTint_ = c; }
    // Whether the dots show (not with one page or none when hidesForSinglePage).
    bool showsDots() const { return !(hidesForSinglePage_ && pages_ <= 1); }

    Size sizeForNumberOfPages(int pages) const;
    Size sizeThatFits(Size) const override { return sizeForNumberOfPages(pages_); }

protected:
    bool handleTap(Point local, int taps) override;
    std::string describeContent() const override;

private:
    int pages_ = 0;
    int current_ = 0;
    bool hidesForSinglePage_ = false;
    bool defersCurrentPageDisplay_ = false;
    std::optional<Color> pageTint_, currentTint_;
};

} // namespace platform

/*
 * Splits the frame between the two buttons. The title button is 30 points narrower than the frame
 * and inset 4 points top and bottom. The delete button is 24 wide, starts 27 points from the right
 * edge and is inset 2 points.
 */
#include "me/KWClassDisplayView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/KWCommonMethod.h"

using namespace platform;

KWClassDisplayView::KWClassDisplayView(const Rect& frame) : View(frame) {
    const double w = frame.width();
    const double h = frame.height();

    auto title = std::make_shared<Button>(ButtonType::Custom, Rect{0, 4, w - 30, h - 8});
    title->titleLabel()->setFont(Font::system(14));
    title->setTitleColor(Color::black());
    title->setBackgroundColor(KWColorFromHexString("#edeff0"));
    KWCommonMethod::addBorder(*title, 0.5, KWColorFromHexString("#bfc1c2"), 2);
    addSubview(title);
    titleButton_ = title;

    // For a 130 × 40 frame, the title spans x 0 to 100 and is 32 high, and the delete button sits
    // at x 103 and is 36 high.
    auto remove = std::make_shared<Button>(ButtonType::Custom, Rect{w - 27, 2, 24, h - 4});
    remove->titleLabel()->setFont(Font::system(12));
    remove->setTitle("删除");
    remove->setTitleColor(Color::fromRGB255(84, 155, 38));
    addSubview(remove);
    deleteButton_ = remove;
}

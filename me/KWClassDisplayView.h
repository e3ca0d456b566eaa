#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace platform {
class Button;
}

// One taught class as a tag of the "主授科目和班级" screen: a grey title button with a thin border (no
// action of its own) and, at its right, the green "删除" button. The screen sets both buttons' titles,
// actions and visibility. The view holds its buttons weakly: they live as its subviews.
// Thread rules: main thread only, like every view.
class KWClassDisplayView : public platform::View {
public:
    explicit KWClassDisplayView(const platform::Rect& frame);
    std::string className() const override { return "KWClassDisplayView"; }

    std::shared_ptr<platform::Button> titleButton() const { return titleButton_.lock(); }
    std::shared_ptr<platform::Button> deleteButton() const { return deleteButton_.lock(); }

private:
    std::weak_ptr<platform::Button> titleButton_;
    std::weak_ptr<platform::Button> deleteButton_;
};

#include "ui/KWPhotoGridView.h"

#include <fmt/format.h>

KWPhotoGridView::KWPhotoGridView(const platform::Rect& frame, std::string className, Chooser chooser)
    : ScrollView(frame), className_(std::move(className)), chooser_(std::move(chooser)) {}

bool KWPhotoGridView::choosePhoto(const std::string& name, std::string& why) {
    if (chooser_ && chooser_(name))
        return true;
    why = fmt::format("the photo \"{}\" cannot be chosen here", name);
    return false;
}

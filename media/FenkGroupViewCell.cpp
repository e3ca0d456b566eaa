#include "media/FenkGroupViewCell.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform;

FenkGroupViewCell::FenkGroupViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : KWAssetsGroupCell(style, std::move(reuseIdentifier)) {
    textLabel()->setFont(Font::named(kFontName, kNameSize));
    if (detailTextLabel())
        detailTextLabel()->setFont(Font::named(kFontName, kDetailSize));
    auto mark = std::make_shared<ImageView>(Image::named(kCheckMark));
    mark->setHidden(true);
    setAccessoryView(mark);
    setSelectionStyle(CellSelectionStyle::None);
}

void FenkGroupViewCell::applyData(const std::shared_ptr<AssetsGroup>& group) {
    if (group)
        showGroup(group);
}

void FenkGroupViewCell::setSelected(bool selected, bool animated) {
    KWAssetsGroupCell::setSelected(selected, animated);
    accessoryView()->setHidden(!selected);
}

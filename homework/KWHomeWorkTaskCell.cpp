#include "homework/KWHomeWorkTaskCell.h"

#include "homework/KWHomeWorkCellParts.h"
#include "homework/KWHomeWorkListViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

using namespace platform;

namespace {

const Color kTagBackground = Color::white(225.0 / 255);
const Color kTopLineColor = Color::fromRGB255(220, 220, 223, 0.5);
constexpr std::size_t kTagWholeLength = 5;

} // namespace

KWHomeWorkTaskCell::KWHomeWorkTaskCell(Key) : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier) {}

std::shared_ptr<KWHomeWorkTaskCell> KWHomeWorkTaskCell::cellWithTableView(TableView& tableView) {
    if (auto cell = std::dynamic_pointer_cast<KWHomeWorkTaskCell>(tableView.dequeueReusableCell(kReuseIdentifier)))
        return cell;
    return std::make_shared<KWHomeWorkTaskCell>(Key{});
}

const char* KWHomeWorkTaskCell::typePicture(const std::string& type) {
    if (type == "21")
        return "imageicon";
    if (type == "22")
        return "voiceicon";
    if (type == "23")
        return "videoicon";
    return "noimage";
}

std::string KWHomeWorkTaskCell::classTag(const std::string& gradeclassname) {
    const bool whole = KWHomeWorkCellParts::characters(gradeclassname, kTagWholeLength, 1).empty() &&
                       !KWHomeWorkCellParts::characters(gradeclassname, kTagWholeLength - 1, 1).empty();
    return (whole ? gradeclassname : gradeclassname.substr(0, gradeclassname.find(','))) + "   ";
}

std::string KWHomeWorkTaskCell::shownTime(const std::string& time) {
    return KWHomeWorkCellParts::characters(time, 5, 11);
}

void KWHomeWorkTaskCell::setTask(const Json& record, double viewWidth, bool deletable, DeleteAction onDelete) {
    KWHomeWorkCellParts::empty(*this);
    auto& content = *contentView();

    auto picture = std::make_shared<ImageView>(Rect{10, 15, 50, 50});
    picture->setImage(Image::named(typePicture(json::text(record, "type"))));
    content.addSubview(picture);

    auto tag = KWHomeWorkCellParts::label(*this, {70, 10, 70, 16}, Font::system(10), Color::gray(), false);
    tag->setTextAlignment(TextAlignment::Center);
    tag->setBackgroundColor(kTagBackground);
    tag->layer().cornerRadius = 2;
    tag->setClipsToBounds(true);
    tag->setText(classTag(json::text(record, "gradeclassname")));
    auto dot = std::make_shared<ImageView>(Rect{76, 16, 4, 4});
    dot->setImage(Image::named("homework_image_class_circle"));
    content.addSubview(dot);

    auto time = KWHomeWorkCellParts::label(*this, {200, 8, 100, 20}, Font::system(18), Color::lightGray(), true);
    time->setText(shownTime(json::text(record, "time")));

    const std::string text = json::text(record, "content");
    const double textHeight = KWHomeWorkListViewController::textHeight(text, viewWidth);
    text_ = KWHomeWorkCellParts::text(*this, {70, 30, viewWidth - 70, textHeight}, text);
    text_->setLineBreakMode(LineBreakMode::TruncateTail);
    const double textBottom = 30 + textHeight;

    delete_.reset();
    if (deletable) {
        delete_ = std::make_shared<Button>(ButtonType::Custom, Rect{44, textBottom - 6, 80, 35});
        delete_->setTitle(kDeleteTitle);
        delete_->setTitleColor(Color::lightGray());
        delete_->titleLabel()->setFont(Font::system(15));
        delete_->setContentEdgeInsets({5, 0, 0, 0});
        // The homework's id as a number, as the row has always carried it.
        delete_->setTag(json::intValue(record, "id"));
        delete_->addAction(ControlEvent::TouchUpInside,
                           [onDelete = std::move(onDelete), id = json::text(record, "id")](Control&) {
                               if (onDelete)
                                   onDelete(id);
                           });
        content.addSubview(delete_);
    }

    auto partake =
        KWHomeWorkCellParts::label(*this, {210, textBottom + 4, 100, 20}, Font::system(14), Color::gray(), true);
    partake->setText(KWHomeWorkCellParts::participants(json::intValue(record, "partakenum")));

    auto line = std::make_shared<View>(Rect{0, 0, DeviceProfile::current().screenBounds().width(), 1});
    line->setBackgroundColor(kTopLineColor);
    content.addSubview(line);
}

#include "homework/KWHomeWorkStudentTaskCell.h"

#include "homework/KWHomeWorkCellParts.h"
#include "homework/KWHomeWorkListViewController.h"
#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <fmt/format.h>

using namespace platform;

namespace {

const Color kNameColor = Color::fromRGB255(72, 92, 127);
constexpr const char* kAvatarSuffix = "+0,1,40x40";

} // namespace

KWHomeWorkStudentTaskCell::KWHomeWorkStudentTaskCell(Key)
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier) {}

std::shared_ptr<KWHomeWorkStudentTaskCell> KWHomeWorkStudentTaskCell::cellWithTableView(TableView& tableView) {
    if (auto cell =
            std::dynamic_pointer_cast<KWHomeWorkStudentTaskCell>(tableView.dequeueReusableCell(kReuseIdentifier)))
        return cell;
    return std::make_shared<KWHomeWorkStudentTaskCell>(Key{});
}

std::string KWHomeWorkStudentTaskCell::avatarAddress(const std::string& userid) {
    std::string hex;
    for (unsigned char byte : userid + kAvatarSuffix)
        hex += fmt::format("{:02x}", byte);
    return Context::current().config().string("avatarBase") + hex + ".jpg";
}

void KWHomeWorkStudentTaskCell::setTask(const Json& record, double viewWidth) {
    KWHomeWorkCellParts::empty(*this);

    avatar_ = std::make_shared<ImageView>(Rect{10, 10, 50, 50});
    contentView()->addSubview(avatar_);
    setImageWithURL(avatar_, avatarAddress(json::text(record, "userid")));

    auto name = KWHomeWorkCellParts::label(*this, {viewWidth - 250, 7, 80, 20}, Font::system(15), kNameColor, true);
    name->setText(json::text(record, "realname"));
    auto time = KWHomeWorkCellParts::label(*this, {220, 7, 100, 20}, Font::system(12), Color::lightGray(), false);
    time->setTextAlignment(TextAlignment::Left);
    time->setText(json::text(record, "timename"));

    const std::string text = json::text(record, "content");
    const double textHeight = KWHomeWorkListViewController::textHeight(text, viewWidth);
    KWHomeWorkCellParts::text(*this, {70, 25, viewWidth - 70, textHeight}, text);
    const double textBottom = 25 + textHeight;

    const bool done = json::intValue(record, "completion") != 0;
    auto doneText =
        KWHomeWorkCellParts::label(*this, {viewWidth - 250, textBottom, 60, 20}, Font::system(15), Color::gray(), true);
    doneText->setText(done ? kDoneText : "");
    if (done) {
        auto donePicture = std::make_shared<ImageView>(Rect{viewWidth - 195, textBottom + 2.5, 15, 15});
        donePicture->setImage(Image::named(kDonePicture));
        contentView()->addSubview(donePicture);
    }
    auto partake = KWHomeWorkCellParts::label(*this, {viewWidth - 100, textBottom, 100, 20}, Font::system(13),
                                              Color::gray(), true);
    partake->setText(KWHomeWorkCellParts::participants(json::intValue(record, "partakenum")));
}

#include "media/KWRecordingListViewController.h"

#include "platform/core/Context.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "services/KWSettingsKeys.h"
#include "ui/KWDocumentsFile.h"

#include <fmt/format.h>

#include <filesystem>

using namespace platform;

void KWRecordingListViewController::viewDidLoad() {
    setLeftBarButton("", "", &KWRecordingListViewController::reBack, "");
    const bool tall = DeviceProfile::current().isTallScreen();
    tableView_ = std::make_shared<TableView>(Rect{0, 0, view()->bounds().width(), tall ? 504.0 : 416.0});
    tableView_->setBackgroundColor(Color::fromRGB255(245, 245, 245));
    tableView_->setSeparatorInset({});
    tableView_->setTableFooterView(std::make_shared<View>());
    tableView_->setDataSource(std::static_pointer_cast<KWRecordingListViewController>(shared_from_this()));
    tableView_->setDelegate(std::static_pointer_cast<KWRecordingListViewController>(shared_from_this()));
    view()->addSubview(tableView_);
}

void KWRecordingListViewController::viewWillAppear(bool) {
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(false, false);
    loadRows();
}

void KWRecordingListViewController::loadRows() {
    const auto days = SQlite3::defaultDBManager()->selectAllDataFromSourceTabWithType(
        "audio", "", Context::current().settings().string(KWUserIDKey));
    mutableArray_.assign(1, {});
    if (!days.empty())
        for (const auto& row : days.front())
            if (KWDocumentsFile::byteCount(row.sourceurl) >= 0)
                mutableArray_.front().push_back(row);
    tableView_->reloadData();
}

void KWRecordingListViewController::reBack() {
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}

std::string KWRecordingListViewController::timeText(const std::string& fileName) {
    std::string text = fileName;
    const std::pair<std::size_t, const char*> inserts[] = {{4, "-"}, {7, "-"}, {10, " "}, {13, ":"}, {16, ":"}};
    for (const auto& [index, mark] : inserts)
        if (index <= text.size())
            text.insert(index, mark);
    return text.size() >= 4 ? text.substr(0, text.size() - 4) : std::string();
}

std::string KWRecordingListViewController::sizeText(long long bytes) {
    if (bytes > 1073741823)
        return fmt::format("{}GB", bytes / 1073741824);
    if (bytes > 1048575)
        return fmt::format("{}MB", bytes / 1048576);
    if (bytes > 1023)
        return fmt::format("{}KB", bytes / 1024);
    return fmt::format("{}B", std::max(0LL, bytes));
}

int KWRecordingListViewController::numberOfSectionsInTableView(TableView&) {
    return static_cast<int>(mutableArray_.size());
}

int KWRecordingListViewController::numberOfRowsInSection(TableView&, int section) {
    return section >= 0 && section < static_cast<int>(mutableArray_.size())
               ? static_cast<int>(mutableArray_[section].size())
               : 0;
}

std::shared_ptr<TableViewCell> KWRecordingListViewController::cellForRowAtIndexPath(TableView& table,
                                                                                    const IndexPath& path) {
    auto cell = table.dequeueReusableCell("Cell");
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "Cell");
    while (!cell->contentView()->subviews().empty())
        cell->contentView()->subviews().back()->removeFromSuperview();
    const auto& row = mutableArray_[path.section][path.row];
    const std::string sourceUrl = row.sourceurl;
    const std::string name = std::filesystem::path(sourceUrl).filename().string();

    auto picture = std::make_shared<ImageView>(Rect{10, 10, 40, 40});
    picture->setImage(Image::resource("录用图标", "png"));
    cell->contentView()->addSubview(picture);
    auto nameLabel = std::make_shared<Label>(Rect{60, 0, 200, 30});
    nameLabel->setText(name);
    cell->contentView()->addSubview(nameLabel);
    auto timeLabel = std::make_shared<Label>(Rect{60, 30, 200, 30});
    timeLabel->setFont(Font::system(15));
    timeLabel->setTextColor(Color::gray());
    timeLabel->setText(timeText(name));
    cell->contentView()->addSubview(timeLabel);
    auto sizeLabel = std::make_shared<Label>(Rect{200, 30, 100, 30});
    sizeLabel->setFont(Font::system(15));
    sizeLabel->setTextColor(Color::gray());
    sizeLabel->setTextAlignment(TextAlignment::Right);
    sizeLabel->setText(sizeText(KWDocumentsFile::byteCount(sourceUrl)));
    cell->contentView()->addSubview(sizeLabel);
    return cell;
}

std::optional<double> KWRecordingListViewController::heightForRowAtIndexPath(TableView&, const IndexPath&) {
    return kRowHeight;
}

void KWRecordingListViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    const std::string sourceUrl = mutableArray_[path.section][path.row].sourceurl;
    auto player = makePlayer(sourceUrl);
    log("dddddd===={}", sourceUrl);
    if (auto nav = navigationController())
        nav->pushViewController(player, true);
    table.deselectRowAtIndexPath(path, true);
}

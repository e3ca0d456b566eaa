#include "homework/KWHomeWorkStudentViewController.h"

#include "homework/KWHomeWorkStudentTaskCell.h"
#include "services/KWFailureTexts.h"
#include "services/KWUserInfomation.h"
#include "ui/KWTabBarItemPictures.h"

using namespace platform;

namespace {

// Below the list: the tab bar and the navigation bar.
constexpr double kTableHeightLess = 120;
constexpr double kTableTop = 5;

} // namespace

KWHomeWorkStudentViewController::KWHomeWorkStudentViewController()
    : KWHomeWorkListViewController(Style{KWFailureTexts::kLoad, "notask", "幸运抽奖", 50, false}) {
    setTitle("电子作业");
    KWSetTabBarItemPictures(*this, "电子作业绿@2x", "电子作业灰色@2x");
}

std::string KWHomeWorkStudentViewController::gradeClass() {
    return json::text(json::object(userInfomation()->_dic(), "myinfo"), "gradeclass");
}

Rect KWHomeWorkStudentViewController::initialTableFrame() {
    const Rect bounds = view()->bounds();
    return {0, kTableTop, bounds.width(), bounds.height() - kTableHeightLess};
}

std::shared_ptr<TableViewCell> KWHomeWorkStudentViewController::cellForRecord(TableView& tableView,
                                                                              const Json& record) {
    auto cell = KWHomeWorkStudentTaskCell::cellWithTableView(tableView);
    cell->setTask(record, view()->bounds().width());
    return cell;
}

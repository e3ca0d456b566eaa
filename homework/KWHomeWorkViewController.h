#pragma once

#include "homework/KWHomeWorkListViewController.h"
#include "platform/core/NotificationCenter.h"
#include "services/KWClassCode.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class AlertView;
class Button;
} // namespace platform
class PdMenuItem;

// The teacher's homework tab, root of tab 1 of the teacher's tab bar, titled "电子作业": the homework sent
// to the teacher's classes (KWHomeWorkListViewController), a menu that starts a homework of one of the
// three kinds on the publish screen, and deleting a homework ("DelTask") from its row. The list reloads when
// a homework or notice is published ("ButtonFabu") or a homework is deleted from its detail ("pomav").
//
// Deleting: a row's delete button shows only on the homework of its publisher, the signed-in user; the
// confirmation and the request carry the homework's id taken when the button was tapped, and a success
// takes the homework of that id out of whatever the list holds by then.
// Thread rules: main thread only.
class KWHomeWorkViewController : public KWHomeWorkListViewController {
public:
    static constexpr const char* kDeleteEndpoint = "DelTask";
    static constexpr int kDeleteTag = 104;
    static constexpr const char* kFailureText = "链接失败";
    static constexpr const char* kDeleteQuestion = "是否确定删除";
    static constexpr const char* kDeleting = "正在删除";
    static constexpr const char* kDeleted = "删除成功";
    static constexpr const char* kDeleteFailed = "删除失败";
    static constexpr const char* kPublishClass = "PomavTaskReleaseViewController";
    static constexpr const char* kMenuButtonPicture = "homework_button_new_normal";

    KWHomeWorkViewController();
    std::string className() const override { return "KWHomeWorkViewController"; }

    // The class names and the code-to-name dictionary of the teacher's classes, rebuilt by every request.
    const std::vector<std::string>& gradeClassArray() const { return classes_.names; }
    const std::map<std::string, std::string>& dic() const { return classes_.nameOfCode; }

    // The new-homework menu, pointing at the navigation bar's button.
    void exitAction();
    // The menu's choice: the publish screen for its kind.
    void enterTaskClass(PdMenuItem& item);
    // The kind of homework a menu title starts: "22" audio, "21" picture, "23" video (any other title).
    static std::string kindOfTitle(const std::string& title);
    // The row's delete button: asks whether to delete the homework of that id.
    void didDeleButton(const std::string& id);
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;

    // "ButtonFabu" and "pomav".
    void receiveNotification();
    void myDel();

protected:
    std::string gradeClass() override;
    platform::Rect initialTableFrame() override;
    void setupOwnViews() override;
    std::shared_ptr<platform::TableViewCell> cellForRecord(platform::TableView& tableView,
                                                           const platform::Json& record) override;
    platform::Json detailProperties() const override;

private:
    void deleteTask(const std::string& id);

    KWClassCode::List classes_;
    // The newest homework's time as last written to the Documents note: rows are built over and over,
    // the note is written only when that time changes.
    std::optional<std::string> notedNewest_;
    std::shared_ptr<platform::Button> menuButton_;
    // The open confirmation and the homework it asks about.
    std::weak_ptr<platform::AlertView> deleteAlert_;
    std::string deleteId_;
    std::vector<platform::Subscription> observations_;
};

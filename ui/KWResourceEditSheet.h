#pragma once

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "services/KWRequest.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class FormRequest;
class ProgressHUD;
} // namespace platform
class UIViewControllerExtend;

// The edit sheet of a filed resource, shared by the recording player and the picture and video preview:
// "重命名" (an alert with a field; "SetMyFileName" with the name as typed, then the local rows of the file
// take it), "修改目录" (the screen's move) and "删除" (an alert; "DelMyFileName" under the screen's own
// HUD "正在删除该资源", then the local rows of the file, and its local file when the rows went: only a
// regular file inside Documents). Requests go through the screen's request scope and report only while the
// screen lives; failures are shown with the screen's shared HUD.
//
// Thread rules: main thread only.
class KWResourceEditSheet : public platform::ActionSheetDelegate,
                            public platform::AlertViewDelegate,
                            public std::enable_shared_from_this<KWResourceEditSheet> {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr int kRenameTag = 20000;
    static constexpr int kDeleteTag = 20001;
    static constexpr const char* kDeletingText = "正在删除该资源";
    // Both replies compare the text form of "state" with "1".
    static constexpr auto kStateRule = KWRequest::StateRule::AsText;

    struct Actions {
        // "修改目录".
        std::function<void()> move;
        // After a delete the server accepted.
        std::function<void()> deleted;
    };

    static std::shared_ptr<KWResourceEditSheet> create(const std::shared_ptr<UIViewControllerExtend>& screen,
                                                       Actions actions);
    KWResourceEditSheet(Key, std::weak_ptr<UIViewControllerExtend> screen, Actions actions);
    ~KWResourceEditSheet() override;

    // Shows the sheet over the screen's view for the resource's server id and its local file.
    void show(const std::string& fileID, const std::string& localPath);
    // The name last sent by a rename.
    const std::string& modifyName() const { return modifyName_; }
    // Takes the deleting HUD away, if it is up.
    void removeHUD();

    void actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;

private:
    void send(const std::string& endpoint, const platform::FormRequest::Fields& fields,
              void (KWResourceEditSheet::*finished)(UIViewControllerExtend&, const platform::FormRequest&));
    void renameFinished(UIViewControllerExtend& screen, const platform::FormRequest& request);
    void deleteFinished(UIViewControllerExtend& screen, const platform::FormRequest& request);

    std::weak_ptr<UIViewControllerExtend> screen_;
    Actions actions_;
    std::string fileID_;
    std::string localPath_;
    std::string modifyName_;
    std::shared_ptr<platform::ProgressHUD> hud_;
};

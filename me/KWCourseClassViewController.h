#pragma once

#include "platform/core/Json.h"
#include "platform/http/FormRequestDelegate.h"
#include "services/KWRequest.h"
#include "ui/UIViewControllerExtend.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class Button;
class Control;
class Label;
class ProgressHUD;
class ScrollView;
class Toolbar;
class View;
} // namespace platform
class KWChooseClassView;

// "主授科目和班级": the teacher's main subject, which a pop-up of all subjects changes ("SetSubject"), and
// the classes the teacher teaches as tags, each deletable while more than one remains, with a button that
// opens the class picker to add one ("SetMyClass"). Leaving after a class was added or deleted writes the
// new class list into the stored session (KWSession::storeClasses) and posts "KWClassesChange", on which
// the class tab rebuilds its class list. Opened from the teacher's "more" tab.
//
// The four loading requests start when the view loads and may answer in any order; a request that fails
// or is refused changes nothing and shows nothing. Each add or delete shows its waiting HUD until its own
// reply (or failure) comes.
// Thread rules: main thread only.
class KWCourseClassViewController : public UIViewControllerExtend, public platform::FormRequestDelegate {
public:
    static constexpr const char* kTitle = "主授科目和班级";
    static constexpr int kSubjectTag = 1;
    static constexpr int kMyClassTag = 2;
    static constexpr int kAllSubjectsTag = 3;
    static constexpr int kAllClassesTag = 4;
    static constexpr int kSetSubjectTag = 5;
    static constexpr int kAddClassTag = 6;
    static constexpr int kDeleteClassTag = 7;
    // The subject box's label in the pop-up.
    static constexpr int kPopUpLabelTag = 23;
    static constexpr double kPickerHeight = 216;
    static constexpr double kToolbarHeight = 50;
    static constexpr double kWaitHUDSeconds = 0.25;
    // "state" is read as an integer.
    static constexpr auto kStateRule = KWRequest::StateRule::AsInteger;

    KWCourseClassViewController();
    std::string className() const override { return "KWCourseClassViewController"; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // --- requests ---
    void getSubject();
    void getClass();
    void getAllSubject();
    void getAllClasses();
    void setNetSubObjectWithSubID(const std::string& subjectId);
    // Adds (KWClassRequest::kAddClass) or deletes (kDeleteClass) the class with that code.
    void operateClassWithID(const std::string& classCode, int operateType);
    void requestFinished(platform::FormRequest& request) override;
    void requestFailed(platform::FormRequest& request) override;
    bool isWaitingForReplies() const { return requests().running() > 0; }

    // --- the main subject and its pop-up ---
    void kemuClick();
    void reloadSubObjectView();
    void subObjectButtonClick(platform::Control& sender);
    void commitSubObject();
    void removeSubObjecView();

    // --- the classes ---
    void reloadScroll();
    void showChooseClassView();
    void confirmItemClick();
    void cancelItemClick();
    void tapAnywhereToDismissKeyboard();
    void deleteMyClass(platform::Control& sender);
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;
    void deleteMyClassWithIndex(int index);

    // The back button: closes an open subject pop-up, else writes a changed class list and leaves.
    void reBack();

    // --- what the screen holds ---
    const std::string& userId() const { return userId_; }
    const platform::Json& mainSubOject() const { return mainSubOject_; }
    const platform::Json& allSubObject() const { return allSubObject_; }
    const platform::Json& allClasss() const { return allClasss_; }
    const platform::Json& grades() const { return grades_; }
    bool isChange() const { return change_; }
    std::shared_ptr<platform::ScrollView> scrollView() const { return scrollView_.lock(); }
    std::shared_ptr<platform::Label> subObjectLabel() const { return subObjectLabel_.lock(); }
    std::shared_ptr<platform::View> backView() const { return backView_.lock(); }
    // Made each time they open; empty while closed.
    std::shared_ptr<platform::View> subObjectView() const { return subObjectView_.lock(); }
    std::shared_ptr<KWChooseClassView> chooseClassView() const { return chooseClassView_.lock(); }
    std::shared_ptr<platform::Toolbar> toolbar() const { return toolbar_.lock(); }
    std::shared_ptr<platform::Button> currentObjectButton() const { return currentObjectButton_.lock(); }

private:
    void start(const std::shared_ptr<platform::FormRequest>& request);
    void buildSubjectBox();
    // A dimmed waiting HUD over the view for a quarter of a second.
    void showWaitHUD(const std::string& text);
    // Hides the waiting HUD of an add or delete request, whatever its reply.
    void hideOperationHUD(const platform::FormRequest& request);
    void post(const char* name);

    std::string userId_;
    platform::Json mainSubOject_;
    platform::Json allSubObject_ = platform::Json::array();
    platform::Json allClasss_ = platform::Json::object();
    platform::Json grades_ = platform::Json::array();
    bool change_ = false;

    std::weak_ptr<platform::ScrollView> scrollView_;
    std::weak_ptr<platform::Label> subObjectLabel_;
    std::weak_ptr<platform::View> backView_;
    std::weak_ptr<platform::View> subObjectView_;
    std::weak_ptr<KWChooseClassView> chooseClassView_;
    std::weak_ptr<platform::Toolbar> toolbar_;
    std::weak_ptr<platform::Button> currentObjectButton_;
    // The waiting HUD of each add or delete on its way, by its request.
    std::vector<std::pair<const platform::FormRequest*, std::weak_ptr<platform::ProgressHUD>>> operationHUDs_;
};

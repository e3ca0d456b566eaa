#pragma once

#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/http/FormRequest.h"
#include "platform/http/FormRequestDelegate.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "services/KWClassRequest.h"
#include "services/KWRequest.h"
#include "ui/UIViewControllerExtend.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class Control;
class ScrollView;
class TapGestureRecognizer;
class Toolbar;
} // namespace platform
class KWChooseClassView;
class KWCourseButton;

// The first-login set-up of a teacher without a class, the window's root after such a login: the teacher
// picks a main subject from the server's list and one class (a grade and a class number on wheels), then
// joins. Joining sets the subject ("SetSubject"), adds the class ("SetMyClass") and asks the application
// delegate to log in again, which replaces this screen with the tab bar. Requests fail silently: the
// teacher may join again.
//
// While a picker or the subject list is open ("BottomShow" from any screen) a tap anywhere on the view
// closes it; "BottomHide" ends that. The screen observes both for as long as it exists, and no longer.
// Thread rules: main thread only.
class KWLoginSetClassViewController : public UIViewControllerExtend,
                                      public platform::TextFieldDelegate,
                                      public platform::GestureRecognizerDelegate,
                                      public platform::FormRequestDelegate {
public:
    static constexpr int kCourseFieldTag = 23;
    static constexpr int kClassFieldTag = 24;
    static constexpr int kSubjectsTag = 3;
    static constexpr int kClassesTag = 4;
    static constexpr int kSetSubjectTag = 5;
    static constexpr int kSetMyClassTag = 6;
    // "SetMyClass" type: add the class.
    static constexpr int kAddClass = KWClassRequest::kAddClass;
    static constexpr double kPickerHeight = 216;
    static constexpr double kToolbarHeight = 50;
    static constexpr double kPanelY = 120;
    // Below this much room above the picker and its toolbar the panel moves up.
    static constexpr double kPanelHeight = 240;
    static constexpr double kWaitHUDSeconds = 0.25;
    // Replies count as success when "state" reads as the integer 1.
    static constexpr auto kStateRule = KWRequest::StateRule::AsInteger;

    KWLoginSetClassViewController() = default;

    void viewDidLoad() override;

    // --- requests ---
    void getAllSubject();
    void getAllClasses();
    void setNetSubObjectWithSubID(const std::string& subjectId);
    void operateClassWithID(const std::string& classId, int operateType);
    void requestFinished(platform::FormRequest& request) override;
    void requestFailed(platform::FormRequest& request) override;
    // Whether a request of this screen is still on its way.
    bool isWaitingForReplies() const { return requests().running() > 0; }

    // --- the fields, the subject list and the class picker ---
    // Always false: the fields open the subject list or the class picker, never a keyboard.
    bool textFieldShouldBeginEditing(platform::TextField& field) override;
    void loadCourseSubViews();
    void courseButtonClick(platform::Control& sender);
    // "确定": takes the class on the wheels when its number is 1 to "classMax".
    void confirmItemClick();
    // "取消": closes the picker.
    void cancelItemClick();
    // The join button.
    void gotoSetClass();
    void tapAnywhereToDismissKeyboard();
    void setUpForDismissKeyboard();
    // Refuses touches on the toolbar's items, so the picker's buttons keep working.
    bool shouldReceiveTouch(platform::GestureRecognizer& recognizer, platform::View& touched) override;

    // --- what the screen holds ---
    const std::string& userId() const { return userId_; }
    const platform::Json& allSubObject() const { return allSubObject_; }
    const platform::Json& allClasss() const { return allClasss_; }
    const std::string& classId() const { return classId_; }
    bool scrollLayout() const { return scrollLayout_; }
    std::shared_ptr<KWCourseButton> currentButton() const { return currentButton_.lock(); }
    std::shared_ptr<platform::View> backView() const { return backView_.lock(); }
    std::shared_ptr<platform::TextField> courseField() const { return courseField_.lock(); }
    std::shared_ptr<platform::TextField> classField() const { return classField_.lock(); }
    std::shared_ptr<platform::Button> joinButton() const { return joinButton_.lock(); }
    // The last three are made on first use; empty until then (and the picker and toolbar while closed).
    std::shared_ptr<platform::ScrollView> courseView() const { return courseView_.lock(); }
    std::shared_ptr<KWChooseClassView> chooseClassView() const { return chooseClassView_.lock(); }
    std::shared_ptr<platform::Toolbar> toolbar() const { return toolbar_.lock(); }
    // The tap-anywhere recognizer, on the view between "BottomShow" and "BottomHide".
    const std::shared_ptr<platform::TapGestureRecognizer>& dismissRecognizer() const { return dismissTap_; }

private:
    void start(const std::shared_ptr<platform::FormRequest>& request);
    void post(const char* name);
    bool classesArrived() const;
    // Made on first use, on the view.
    std::shared_ptr<platform::ScrollView> loadCourseView();
    std::shared_ptr<KWChooseClassView> loadChooseClassView();
    std::shared_ptr<platform::Toolbar> loadToolbar();
    void openClassPicker();
    void toggleCourseView();
    // Shows the dimmed waiting HUD over the view for a quarter of a second.
    void showWaitHUD(const std::string& text);
    void buildPanel();

    std::string userId_;
    platform::Json allSubObject_ = platform::Json::array();
    platform::Json allClasss_ = platform::Json::object();
    std::string classId_;
    bool scrollLayout_ = false;
    std::weak_ptr<KWCourseButton> currentButton_;
    std::weak_ptr<platform::View> backView_;
    std::weak_ptr<platform::TextField> courseField_;
    std::weak_ptr<platform::TextField> classField_;
    std::weak_ptr<platform::Button> joinButton_;
    std::weak_ptr<platform::ScrollView> courseView_;
    std::weak_ptr<KWChooseClassView> chooseClassView_;
    std::weak_ptr<platform::Toolbar> toolbar_;

    std::shared_ptr<platform::TapGestureRecognizer> dismissTap_;
    // Removed with the screen: a notification never reaches it once it has gone.
    platform::Subscription bottomShow_;
    platform::Subscription bottomHide_;
};

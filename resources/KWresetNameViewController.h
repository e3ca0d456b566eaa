#pragma once

#include "platform/http/FormRequestDelegate.h"
#include "services/KWRequest.h"
#include "ui/UIViewControllerExtend.h"

#include <memory>
#include <string>

namespace platform {
class TextField;
}

// A form that gives a filed resource a new name: one field, and "保存", which sends "SetMyFileName" with
// the typed name for the resource's file id; a success stores the name under "rName" and closes the form.
// The opener sets the file id: without one nothing is sent, since a rename must name its file.
//
// Thread rules: main thread only.
class KWresetNameViewController : public UIViewControllerExtend, public platform::FormRequestDelegate {
public:
    static constexpr const char* kPlaceholder = "请输入新的名称";
    static constexpr const char* kSaveTitle = "保存";
    // The reply's "state" is compared as text with "1".
    static constexpr auto kStateRule = KWRequest::StateRule::AsText;

    KWresetNameViewController();
    ~KWresetNameViewController() override;
    std::string className() const override { return "KWresetNameViewController"; }

    const std::string& fileID() const { return fileID_; }
    void setFileID(std::string id) { fileID_ = std::move(id); }
    const std::shared_ptr<platform::TextField>& nameField() const { return nameField_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void save();

    void requestFinished(platform::FormRequest& request) override;
    void requestFailed(platform::FormRequest& request) override;

private:
    std::string fileID_;
    std::string sentName_;
    std::shared_ptr<platform::TextField> nameField_;
};

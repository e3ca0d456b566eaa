#pragma once

#include "platform/core/Json.h"

#include <memory>
#include <string>

// The session user in memory: the account id, the user type ("1" student, "2" teacher) and the stored
// login reply ("UserDic"). Filled from the stored settings each time the main tab bar is built
// (KWSession::loadUser); screens read it as it stands. One per running app. Thread rules: main thread only.
class KWUserInfomation {
public:
    static std::shared_ptr<KWUserInfomation> shareInstance();

    const std::string& _userId() const { return userId_; }
    void set_userId(std::string userId) { userId_ = std::move(userId); }
    const std::string& _userType() const { return userType_; }
    void set_userType(std::string userType) { userType_ = std::move(userType); }
    const platform::Json& _dic() const { return dic_; }
    void set_dic(platform::Json dic) { dic_ = std::move(dic); }

    // Takes "userID", "userType" and "UserDic" from the stored settings.
    void loadFromSettings();

private:
    std::string userId_;
    std::string userType_;
    platform::Json dic_;
};

#pragma once

#include "platform/http/FormRequest.h"

#include <memory>
#include <string>

// The requests of a teacher's main subject and taught classes, shared by the first-login set-up and the
// "主授科目和班级" screen: each a form POST to the main API base, a slash, then the endpoint name (so
// the path keeps "//"), with the fields in the order the endpoint lists them. The caller sets the
// delegate and starts it through its request scope.
class KWClassRequest {
public:
    // "SetMyClass" "type": add or delete the class.
    static constexpr int kAddClass = 1;
    static constexpr int kDeleteClass = 2;

    // "GetSubjects": every subject without an account ("Sign" only), the account's main subject with one.
    static std::shared_ptr<platform::FormRequest> getSubjects(const std::string& userId, int tag);
    // "GetMyClass": the classes the account teaches.
    static std::shared_ptr<platform::FormRequest> getMyClass(const std::string& userId, int tag);
    // "GetClasses": the grades and the highest class number.
    static std::shared_ptr<platform::FormRequest> getClasses(int tag);
    // "SetSubject": the account's main subject.
    static std::shared_ptr<platform::FormRequest> setSubject(const std::string& subjectId, const std::string& userId,
                                                             int tag);
    // "SetMyClass": adds (kAddClass) or deletes (kDeleteClass) one class of the account by its code.
    static std::shared_ptr<platform::FormRequest> setMyClass(const std::string& classCode, const std::string& userId,
                                                             int type, int tag);
};

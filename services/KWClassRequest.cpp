#include "services/KWClassRequest.h"

#include "services/KWRequest.h"

using platform::FormRequest;

std::shared_ptr<FormRequest> KWClassRequest::getSubjects(const std::string& userId, int tag) {
    if (userId.empty())
        return KWRequest::post(KWRequest::mainApiSlashed("GetSubjects"), {{"Sign", "1"}}, tag);
    return KWRequest::post(KWRequest::mainApiSlashed("GetSubjects"), {{"UserID", userId}, {"Sign", "1"}}, tag);
}

std::shared_ptr<FormRequest> KWClassRequest::getMyClass(const std::string& userId, int tag) {
    return KWRequest::post(KWRequest::mainApiSlashed("GetMyClass"), {{"UserID", userId}, {"Sign", "1"}}, tag);
}

std::shared_ptr<FormRequest> KWClassRequest::getClasses(int tag) {
    return KWRequest::post(KWRequest::mainApiSlashed("GetClasses"), {{"Sign", "1"}}, tag);
}

std::shared_ptr<FormRequest> KWClassRequest::setSubject(const std::string& subjectId, const std::string& userId,
                                                        int tag) {
    return KWRequest::post(KWRequest::mainApiSlashed("SetSubject"),
                           {{"subid", subjectId}, {"UserID", userId}, {"Sign", "1"}}, tag);
}

std::shared_ptr<FormRequest> KWClassRequest::setMyClass(const std::string& classCode, const std::string& userId,
                                                        int type, int tag) {
    return KWRequest::post(
        KWRequest::mainApiSlashed("SetMyClass"),
        {{"gradeClass", classCode}, {"userid", userId}, {"type", std::to_string(type)}, {"Sign", "1"}}, tag);
}

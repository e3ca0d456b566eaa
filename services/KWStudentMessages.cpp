/*
 * Builds the two form posts, each with the session account as "UserID", "Sign" "1" and the list
 * time-out, and reads the student list out of a "GetTaskStudent" reply. The tag is handed to the
 * request unchanged.
 */
#include "services/KWStudentMessages.h"

#include "services/KWRequest.h"
#include "services/KWSession.h"

using platform::Json;

std::shared_ptr<platform::FormRequest> KWStudentMessages::students(const std::string& taskId,
                                                                   const std::string& classCodes, int tag) {
    return KWRequest::post(
        KWRequest::mainApi(kStudentsEndpoint),
        {{"UserID", KWSession::account()}, {"TaskID", taskId}, {"GradeClass", classCodes}, {"Sign", "1"}}, tag,
        KWRequest::kListTimeOut);
}

// Each object element gives one Student from its "userid", "username" and "state" texts. For
// example, a reply listing three users, one of them a number, yields two Students.
std::vector<KWStudentMessages::Student> KWStudentMessages::studentsOf(const Json& reply) {
    std::vector<Student> out;
    for (const auto& user : platform::json::array(reply, "users"))
        if (user.is_object())
            out.push_back({platform::json::text(user, "userid"), platform::json::text(user, "username"),
                           platform::json::text(user, "state")});
    return out;
}

std::shared_ptr<platform::FormRequest> KWStudentMessages::message(const std::string& recipients,
                                                                  const std::string& content, const std::string& kind,
                                                                  const std::string& relationId, int tag) {
    KWRequest::Fields fields = {
        {"UserID", KWSession::account()}, {"Another", recipients}, {"Content", content}, {"TagID", kind}};
    // "RelationID" goes between "TagID" and "Sign" only when it is given, so a plain message sends
    // five fields and a reminder sends six.
    if (!relationId.empty())
        fields.push_back({"RelationID", relationId});
    fields.push_back({"Sign", "1"});
    return KWRequest::post(KWRequest::mainApi(kSendEndpoint), fields, tag, KWRequest::kListTimeOut);
}

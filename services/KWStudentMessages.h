#pragma once

#include "platform/core/Json.h"
#include "platform/http/FormRequest.h"

#include <memory>
#include <string>
#include <vector>

// The two main-API requests a teacher uses to reach students: "GetTaskStudent" (the students of some
// classes, with whether each has answered a homework) and "SetMsg" (a message to students), as the personal
// notice and the review of a homework both send them.
class KWStudentMessages {
public:
    static constexpr const char* kStudentsEndpoint = "GetTaskStudent";
    static constexpr const char* kSendEndpoint = "SetMsg";
    // The most students one "GetTaskStudent" reply may list, a name button each and a recipient of the
    // messages sent to them all: those of the classes a teacher teaches, never more than the students of a
    // large school.
    static constexpr platform::json::ListBound kStudentsList{"users", 5000};

    // One element of "users" of a "GetTaskStudent" reply.
    struct Student {
        std::string userId;
        std::string name;
        // "1" when the student has answered the homework asked about.
        std::string state;
    };

    // The students of `classCodes` (one code, or several joined with ","), with their state for the homework
    // `taskId` ("0" asks for none).
    static std::shared_ptr<platform::FormRequest> students(const std::string& taskId, const std::string& classCodes,
                                                           int tag);
    // The students of a reply, in its order; what is not an object is passed over.
    static std::vector<Student> studentsOf(const platform::Json& reply);

    // A message of kind `kind` with `content` to the students `recipients` (user ids as the endpoint takes
    // them); `relationId`, the homework a reminder is about, travels only when not empty.
    static std::shared_ptr<platform::FormRequest> message(const std::string& recipients, const std::string& content,
                                                          const std::string& kind, const std::string& relationId,
                                                          int tag);
};

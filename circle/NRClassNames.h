#pragma once

#include "platform/core/Json.h"

#include <string>
#include <vector>

// The user's classes as the login stored them (the "myclass" list of {"grade", "name", "classid"}): the
// class code of each, and the name that belongs to a code. A class code is the grade text followed by the
// class id as a three-digit number ("2014" and "2" give "2014002"); several codes travel joined with ",".
class NRClassNames {
public:
    static std::string classCode(const platform::Json& entry);
    // The "name" of the last class whose code is `code`; "" when none is.
    static std::string className(const platform::Json& myclass, const std::string& code);
    // The "myclass" list of the stored "UserDic".
    static platform::Json storedClasses();
    // Each class's name, and its code, in list order (entries that are not objects are left out).
    static std::vector<std::string> names(const platform::Json& myclass);
    static std::vector<std::string> codes(const platform::Json& myclass);
    // The codes joined with ",".
    static std::string joined(const std::vector<std::string>& codes);
    // A text of codes joined with "," taken apart; an empty text has none.
    static std::vector<std::string> split(const std::string& codes);
};

#pragma once

#include "platform/core/Json.h"

#include <map>
#include <string>
#include <vector>

// The class code rule every screen that reads the login reply's "myclass" list follows: a class's code is
// its "grade" text followed by its class number ("classid" read as an integer) written with at least three
// digits (5 gives 005, 12 gives 012, 123 gives 123). Lists of codes travel joined with "," and no comma
// after the last.
class KWClassCode {
public:
    // The classes of one "myclass" list, in its order.
    struct List {
        std::vector<std::string> codes;
        std::vector<std::string> names;
        std::map<std::string, std::string> nameOfCode;

        // The codes joined with ","; "" for no class.
        std::string joinedCodes() const;
    };

    // The code of one "myclass" entry; entries that are not objects give the empty text.
    static std::string code(const platform::Json& entry);
    // The code of one taught-class record ("GetMyClass", "SetMyClass"): its "gradeClass" when it has one,
    // else its "grade" and "classid" by the rule above.
    static std::string codeOfRecord(const platform::Json& record);
    // The "myclass" entry of a code, the rule read backwards: "grade" all but the last three characters,
    // "classid" the integer those three give, in decimal without leading zeros ("0" when they are no number), and the
    // name. A code of three characters or fewer has no grade.
    static platform::Json entryOfCode(const std::string& code, const std::string& name);
    // Every entry of a "myclass" list that is an object; anything but a list gives no class.
    static List classesOf(const platform::Json& myclass);
};

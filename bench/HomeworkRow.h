#pragma once

#include "platform/core/Json.h"
#include "tests/support/AppHarness.h"

#include <string>

// One row of the teacher's homework list as the server sends it, for the benchmarks that fill the list.
inline platform::Json homeworkRow(int id, const std::string& content) {
    return {{"id", std::to_string(id)},
            {"type", "21"},
            {"content", content},
            {"time", "2025-11-20 08:00:00"},
            {"timename", "今天"},
            {"partakenum", "3"},
            {"gradeclassname", "一年级1班"},
            {"userid", AppHarness::kTeacherAccount},
            {"realname", "王"},
            {"completion", "0"}};
}

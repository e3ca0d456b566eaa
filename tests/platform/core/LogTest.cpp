#include "platform/core/Log.h"

#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// A JSON line reads as the value's compact text and one line end, whether it fits one piece of the console
// buffer or spans many (a long reply): nothing lost or doubled where the pieces meet.
TEST(LogTest, AJsonLineIsTheCompactTextOfTheValueWhateverItsLength) {
    Json longList = Json::array();
    for (int i = 0; i < 20000; ++i)
        longList.push_back({{"id", std::to_string(i)}, {"content", "班会课上同学们分享了照片"}, {"n", i}});
    const Json cases[] = {
        Json::object(),
        Json{{"state", "1"}, {"msg", "好"}, {"list", Json::array({1, 2.5, nullptr, true})}},
        Json{{"quans", longList}},
    };
    for (const Json& value : cases) {
        testing::internal::CaptureStderr();
        logJsonLine(value);
        const std::string written = testing::internal::GetCapturedStderr();
        const std::string expected = value.dump() + "\n";
        EXPECT_EQ(written.size(), expected.size());
        EXPECT_TRUE(written == expected) << written.substr(0, 200);
    }
}

} // namespace
} // namespace platform

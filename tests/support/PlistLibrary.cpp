#include "tests/support/PlistLibrary.h"

#include <plist/plist.h>

#include <cstdint>
#include <limits>

using platform::Json;

std::string libraryXmlOf(std::string_view list) {
    plist_t root = nullptr;
    plist_from_memory(list.data(), std::uint32_t(list.size()), &root);
    if (!root)
        return "<unreadable>";
    char* raw = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(root, &raw, &length);
    std::string xml(raw ? raw : "", raw ? length : 0);
    plist_to_xml_free(raw);
    plist_free(root);
    return xml;
}

std::vector<Json> plistValuesOfEveryForm() {
    return {
        Json::object(),
        Json(),
        Json::array(),
        {{"a", Json()}, {"b", Json::array({Json(), Json()})}},
        {{"text", "a&b<c>d\"e'f\x01g\tH\nI\rJ]]>K"}, {"k&<>\"'", ""}, {"中文", "作业 老师\u3000"}},
        {{"n", -5}, {"big", std::numeric_limits<std::int64_t>::min()}, {"u", std::uint64_t(1) << 63}, {"zero", 0}},
        {{"r", Json::array({0.0, -0.0, 1.0, 0.1, 1e300, 1e-7, 123456.789, -2.5, 1e17, 5e-324, 2.0 / 3})}},
        {{"t", true}, {"f", false}},
        {{"nested", Json::array({Json::object({{"x", "y"}}), Json::array(), Json::array({Json::array({1})})})}},
        {{"data", Json::binary({'h', 'e', 'l', 'l', 'o', 0, 255})}},
        Json::array({Json::binary(std::vector<std::uint8_t>(200, 7)), "s"}),
        "a string alone",
        {{"cut", std::string("before\0after", 12)}},
    };
}

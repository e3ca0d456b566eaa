#include "tests/support/RandomPlistValue.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

using platform::Json;

Json randomPlistValue(std::mt19937& random, int depth) {
    static const std::string pieces[] = {"a", "&", "<", ">", "班级", " ", "\t", "\n", "\"", "'", "\u3000", "0", "]]>"};
    auto text = [&] {
        std::string s;
        for (int n = int(random() % 6); n > 0; --n)
            s += pieces[random() % std::size(pieces)];
        return s;
    };
    switch (random() % (depth < 4 ? 9 : 6)) {
    case 0:
        return text();
    case 1:
        return std::int64_t(random()) - std::int64_t(random()) * 4096;
    case 2:
        return std::ldexp(double(random()) - double(random()), int(random() % 200) - 100);
    case 3:
        return random() % 2 == 0;
    case 4:
        return Json();
    case 5:
        return std::uint64_t(random()) << (random() % 40);
    case 6: {
        Json object = Json::object();
        for (int n = int(random() % 5); n > 0; --n)
            object[text()] = randomPlistValue(random, depth + 1);
        return object;
    }
    default: {
        Json array = Json::array();
        for (int n = int(random() % 5); n > 0; --n)
            array.push_back(randomPlistValue(random, depth + 1));
        return array;
    }
    }
}

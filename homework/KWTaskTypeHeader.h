#pragma once

#include <memory>
#include <string>

namespace platform {
class View;
}

// The three kinds of homework as their headers introduce them (picture, title, one-line explanation), and
// the header the publish screen and the class selection put at their top.
// Thread rules: main thread only.
class KWTaskTypeHeader {
public:
    struct Kind {
        const char* picture;
        const char* title;
        const char* explanation;
    };
    // Picture "21", audio "22", video "23"; nothing for any other code.
    static const Kind* ofCode(const std::string& code);

    // Adds the icon at (18, 18, 45, 45), a bold black title at (78, 16, 200, 24) and a two-line explanation at
    // (78, 40, width - 90, 50) to the view, filled for the code and empty for a code of no kind.
    static void addTo(const std::shared_ptr<platform::View>& view, const std::string& code);
};

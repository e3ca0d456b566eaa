#pragma once

#include <string>
#include <string_view>

namespace platform {

// What a reader sees of an HTML page, as plain text: tags are dropped, with the content of scripts, styles,
// titles and comments; block elements and <br> start a new line, a paragraph or heading ends in a blank
// line; runs of white space in the source read as one space, as the page lays them out; the common
// character references (&amp; &lt; &gt; &quot; &apos; &nbsp; and numeric ones) are decoded.
class HtmlText {
public:
    static std::string readable(std::string_view html);
};

} // namespace platform

#include "platform/ui/HtmlText.h"

#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace platform {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Elements whose content no reader sees.
bool hiddenContent(const std::string& name) {
    return name == "script" || name == "style" || name == "title" || name == "template";
}

// Elements that stand on lines of their own; the second list also leaves a blank line after them.
bool lineBreaking(const std::string& name) {
    static constexpr std::array kNames = {"div",    "li",     "tr",         "ul",      "ol",  "table", "dl",
                                          "dt",     "dd",     "section",    "article", "pre", "hr",    "nav",
                                          "header", "footer", "blockquote", "address", "body"};
    return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}
bool paragraphBreaking(const std::string& name) {
    return name == "p" || (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6');
}

std::string decodeReference(std::string_view name) {
    static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
    for (const auto& [key, value] : kNamed)
        if (name == key)
            return std::string(value);
    if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        std::uint32_t code = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty() && code != 0 &&
            code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF))
            return TextMetrics::encode(std::u32string(1, char32_t(code)));
    }
    return {};
}

// Collects the shown text: spaces collapse, breaks are asked for and written once text follows them.
class Reader {
public:
    void text(std::string_view piece) {
        for (char c : piece) {
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
                space_ = true;
                continue;
            }
            put(std::string_view(&c, 1));
        }
    }
    // Text that is written as it is (a decoded reference: "&nbsp;" is a space that does not collapse away).
    void literal(const std::string& piece) {
        if (piece == " ") {
            space_ = true;
            return;
        }
        put(piece);
    }
    // A block's edge: at least that many line breaks before the next text.
    void lineBreak(int lines) { breaks_ = std::max(breaks_, lines); }
    // A <br>: each one is a line of its own.
    void addLineBreak() { ++breaks_; }
    std::string finish() { return std::move(out_); }

private:
    void put(std::string_view piece) {
        if (!out_.empty()) {
            if (breaks_ > 0)
                out_.append(std::size_t(breaks_), '\n');
            else if (space_)
                out_ += ' ';
        }
        breaks_ = 0;
        space_ = false;
        out_ += piece;
    }
    std::string out_;
    int breaks_ = 0;
    bool space_ = false;
};

} // namespace

std::string HtmlText::readable(std::string_view html) {
    Reader reader;
    std::size_t at = 0;
    while (at < html.size()) {
        const char c = html[at];
        if (c == '&') {
            const std::size_t semicolon = html.find(';', at + 1);
            if (semicolon != std::string_view::npos && semicolon - at <= 10) {
                const std::string decoded = decodeReference(html.substr(at + 1, semicolon - at - 1));
                if (!decoded.empty()) {
                    reader.literal(decoded);
                    at = semicolon + 1;
                    continue;
                }
            }
            reader.text("&");
            ++at;
            continue;
        }
        if (c != '<') {
            const std::size_t next = html.find_first_of("<&", at);
            reader.text(html.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
            at = next == std::string_view::npos ? html.size() : next;
            continue;
        }
        if (html.substr(at, 4) == "<!--") {
            const std::size_t end = html.find("-->", at + 4);
            at = end == std::string_view::npos ? html.size() : end + 3;
            continue;
        }
        // A "<" that opens no tag is text.
        const bool closing = at + 1 < html.size() && html[at + 1] == '/';
        std::size_t nameStart = at + (closing ? 2 : 1);
        std::size_t nameEnd = nameStart;
        while (nameEnd < html.size() && std::isalnum(static_cast<unsigned char>(html[nameEnd])))
            ++nameEnd;
        const bool declaration = nameStart < html.size() && (html[nameStart] == '!' || html[nameStart] == '?');
        if (nameEnd == nameStart && !declaration) {
            reader.text("<");
            ++at;
            continue;
        }
        const std::size_t tagEnd = html.find('>', nameEnd);
        if (tagEnd == std::string_view::npos)
            break; // an unfinished tag at the end shows nothing
        const std::string name = lower(html.substr(nameStart, nameEnd - nameStart));
        at = tagEnd + 1;
        if (declaration)
            continue;
        if (!closing && hiddenContent(name)) {
            const std::string close = "</" + name;
            const std::string rest = lower(html.substr(at));
            const std::size_t end = rest.find(close);
            if (end == std::string::npos) {
                at = html.size();
                continue;
            }
            const std::size_t closeEnd = html.find('>', at + end);
            at = closeEnd == std::string_view::npos ? html.size() : closeEnd + 1;
            continue;
        }
        if (name == "br")
            reader.addLineBreak();
        else if (paragraphBreaking(name))
            reader.lineBreak(2);
        else if (lineBreaking(name))
            reader.lineBreak(1);
    }
    return reader.finish();
}

} // namespace platform

#pragma once

#include "platform/core/Json.h"
#include "platform/core/PlistBounds.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A JSON value kept as a property list file: binary (the stored settings, the credential items) or XML (the
// dictionaries the app writes to Documents). Either form is read, whichever the file is in.
//
// Mapping: objects <-> dict, arrays <-> array, strings <-> string, booleans <-> true/false, reals <-> real,
// integers <-> integer (negative ones included). A plist has no null, so nulls are left out wherever they
// are; a null root is written as an empty dict. On reading, data becomes its Base64 text and a date its
// seconds since 1970.
//
// write() is atomic: the list goes to a temporary file in the same folder, is flushed to disk, and then
// renamed over the file, so a reader sees the old file or the new one, never half of one. A failed write
// leaves the old file as it was.
class PlistFile {
public:
    enum class Format { Xml, Binary };

    // A file read is refused past `bounds`; write() writes `format`.
    explicit PlistFile(std::filesystem::path file, PlistBounds bounds = {}, Format format = Format::Xml);

    const std::filesystem::path& file() const { return file_; }
    // nullopt when the file is missing, is not a regular file, is not a plist (XML or binary), is larger or
    // holds more than its bounds (nests deeper than json::kMaxDepth by default), would take long to read even
    // with its texts cut into parts (see PlistBoundsCheck), or takes more memory to read than there is. Never
    // throws. `form`, when given, is set to the form of a file read.
    std::optional<Json> read(Format* form = nullptr) const;
    // false when the file could not be written; the previous file is then untouched.
    bool write(const Json& value) const;

    static std::string toXml(const Json& value);
    static std::string toBinary(const Json& value);
    static std::optional<Json> fromData(std::string_view data, const PlistBounds& bounds = {});
    // The value as it reads back from a plist: nulls left out of arrays and dictionaries.
    static Json withoutNulls(Json value);

private:
    // fromData(), `whole` (the string `data` views, when given) emptied once the list is built.
    static std::optional<Json> parse(std::string_view data, const PlistBounds& bounds, std::string* whole);

    std::filesystem::path file_;
    PlistBounds bounds_;
    Format format_;
};

} // namespace platform

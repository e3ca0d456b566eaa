#pragma once

#include <string_view>

// The names the recorder gives its MP3s in Documents: the local time the conversion started as
// "yyyyMMddHHmmssSSSS" (18 digits), "-2", "-3", ... when that name was already taken, and ".mp3". A file
// so named is the user's own recording even when no row of the resource store names it (its row could not
// be stored), which is how clearing the cache tells it from a download.
class KWRecordingName {
public:
    static constexpr const char* kStampFormat = "yyyyMMddHHmmssSSSS";
    static constexpr const char* kExtension = ".mp3";

    // Whether `fileName` (a name, not a path) is one the recorder gives.
    static bool isRecordingName(std::string_view fileName);
};

#pragma once

#include "platform/core/Json.h"

// Whether a notice or message record is the signed-in user's own: its "userid" names the stored account,
// as the same text or as the same non-zero number ("01001" and 1001 are 1001). An empty or unreadable id
// is nobody's, so a record without an author never offers its deletion.
// Thread rules: main thread only (it reads the current app's settings).
class NoticeAuthor {
public:
    static bool isUser(const platform::Json& record);
};

#include "ui/NoticeAuthor.h"

#include "services/KWSession.h"

namespace json = platform::json;

bool NoticeAuthor::isUser(const platform::Json& record) {
    const std::string author = json::text(record, "userid");
    const std::string account = KWSession::account();
    if (author.empty() || account.empty())
        return false;
    if (author == account)
        return true;
    const auto number = json::longValue(platform::Json(author));
    return number != 0 && number == json::longValue(platform::Json(account));
}

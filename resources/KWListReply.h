#pragma once

#include "platform/core/Json.h"
#include "platform/http/FormRequest.h"
#include "services/KWRequest.h"

#include <cstddef>
#include <string>

// The last reply of a list request (the editions, a unit list), kept as received whatever its "state", with
// its list read within its own bounds: a table may still show the rows of an earlier reply after a refused
// or unreadable one, and a row past the kept list then reads as nothing instead of past the data.
//
// Thread rules: main thread only, like the screen that keeps it.
class KWListReply {
public:
    explicit KWListReply(std::string listKey) : listKey_(std::move(listKey)) {}

    // Keeps the request's reply (null when it is not a JSON object); true when its "state" is 1 by the rule.
    bool take(const platform::FormRequest& request, KWRequest::StateRule rule);

    const platform::Json& reply() const { return reply_; }
    // The kept reply's list; empty when it holds none.
    const platform::Json& list() const { return platform::json::array(reply_, listKey_); }
    std::size_t count() const { return list().size(); }
    // The list's item at `index`, or nothing past either end.
    const platform::Json* item(int index) const;

private:
    std::string listKey_;
    platform::Json reply_;
};

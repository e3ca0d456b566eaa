#pragma once

#include "platform/core/Json.h"
#include "platform/ui/IndexPath.h"

#include <optional>
#include <string>
#include <vector>

// The records of a sent-notice list grouped by calendar day, in reply order: consecutive records of one
// day share a section; records of a day that come apart form sections of their own. The current day
// carries over from one page to the next, so a page that begins on the day the last record was on
// continues that record's section. A record whose day does not read (a part is 0) always starts a section.
// Thread rules: none (plain data).
class NoticeDaySections {
public:
    // A newest page: the day starts afresh and the sections are made from `records` alone.
    void replace(const platform::Json& records);
    // A next page: its records are added after the last one, continuing the current day.
    void append(const platform::Json& records);
    // Takes out the record at the position (its section stays, even emptied); false when there is none.
    bool remove(const platform::IndexPath& path);

    bool empty() const { return sections_.empty(); }
    int sectionCount() const { return int(sections_.size()); }
    int rowCount(int section) const;
    // The record at the position, or nothing.
    const platform::Json* at(const platform::IndexPath& path) const;
    platform::Json* at(const platform::IndexPath& path);
    // Where the record whose "id" (as text) is `id` now is; nothing for an empty id or when it has gone.
    std::optional<platform::IndexPath> find(const std::string& id) const;
    // The "time" of the last record of the last section: the next page's cursor ("" when there is none).
    std::string lastTime() const;
    const std::vector<std::vector<platform::Json>>& sections() const { return sections_; }

    // Year, month and day of a "yyyy-MM-dd HH:mm:ss" text, each read as an integer (0 where it does not read).
    struct Day {
        int year = 0, month = 0, day = 0;
        bool complete() const { return year != 0 && month != 0 && day != 0; }
        friend bool operator==(const Day&, const Day&) = default;
    };
    static Day dayOf(const std::string& time);
    // The date parts of a time as written: {"2025", "12", "06"}; missing parts are "".
    static std::vector<std::string> dateParts(const std::string& time);

private:
    void add(const platform::Json& record);

    std::vector<std::vector<platform::Json>> sections_;
    Day current_;
    // Whether the last record added joined an existing section.
    bool dayState_ = false;
};

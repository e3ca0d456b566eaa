#pragma once

#include "circle/NRPhoto.h"
#include "platform/core/Clock.h"
#include "platform/core/Json.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// One class-circle post, made from its dictionary (an element of the "quans" list of "GetQuans", or of the
// feed cache). Records are made afresh at each rebuild of the feed and never changed: a change is made in
// the dictionary, and the records are made again.
//
// Filling follows the dictionary-to-record rules: every field takes the key of its own name, except `ID`,
// which takes "id". Text fields read their value as text by the JSON reading rules (a number as its digits);
// a missing key, a null, a list or a dictionary leaves a text field empty. `type` and `supportnum` keep
// whatever value the dictionary holds. "files" becomes one NRPhoto per file dictionary; "comments" keeps
// the comment dictionaries as received, and readers read them by key.
class NRTrends {
public:
    // A record from one post dictionary; anything but a dictionary gives an empty record.
    static std::shared_ptr<const NRTrends> objectWithKeyValues(const platform::Json& dict);
    // One record per element of the list, in order (an element that is not a dictionary gives an empty
    // record, so the records stay index-aligned with the list); anything but a list gives none.
    static std::vector<std::shared_ptr<const NRTrends>> objectArrayWithKeyValuesArray(const platform::Json& list);

    const std::string& head() const { return head_; }
    const std::string& content() const { return content_; }
    // The display time at this moment on the app's clock ("今天08:05", "2015-01-02 18:30"; see
    // NRTrendsTime). The server's text is rawTime(); it is what the cache keeps.
    std::string time() const;
    std::string time(platform::TimePoint now) const;
    const std::string& rawTime() const { return time_; }
    // The comment dictionaries, in the server's order; an empty list when "comments" is not a list.
    const platform::Json& comments() const { return comments_; }
    // One record per dictionary of "files", in order; elements that are not dictionaries are left out.
    const std::vector<NRPhoto>& files() const { return files_; }
    const std::string& gradeclass() const { return gradeclass_; }
    const std::string& gradeclassname() const { return gradeclassname_; }
    const std::string& ID() const { return ID_; }
    const std::string& realname() const { return realname_; }
    const std::string& support() const { return support_; }
    const std::string& supportlist() const { return supportlist_; }
    // The value of "type" as received (null when missing); 10 marks a class notice.
    const platform::Json& type() const { return type_; }
    // The value of "supportnum" as received (null when missing).
    const platform::Json& supportnum() const { return supportnum_; }
    const std::string& userid() const { return userid_; }
    const std::string& del() const { return del_; }

    // A class notice: `type` reads as the integer 10.
    bool isNotice() const;
    // The files that are pictures (file type "12"), in order: those shown in the grid.
    std::vector<NRPhoto> pictures() const;
    std::size_t pictureCount() const;
    // The likes line is shown: `supportlist` is not empty.
    bool hasSupportList() const { return !supportlist_.empty(); }
    bool hasComments() const { return !comments_.empty(); }

private:
    std::string head_;
    std::string content_;
    std::string time_;
    platform::Json comments_ = platform::Json::array();
    std::vector<NRPhoto> files_;
    std::string gradeclass_;
    std::string gradeclassname_;
    std::string ID_;
    std::string realname_;
    std::string support_;
    std::string supportlist_;
    platform::Json type_;
    platform::Json supportnum_;
    std::string userid_;
    std::string del_;
};

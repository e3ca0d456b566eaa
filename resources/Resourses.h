#pragma once

#include "platform/core/Json.h"

#include <string>

// One resource as a record: its date, thumbnail, name and class (or course).
class Resourses {
public:
    Resourses() = default;
    Resourses(std::string date, std::string thumbnail, std::string resoursesName, std::string resoursesClass);
    // A record from a result row's text columns "rDate", "rThumbnail", "rResoursesName" and
    // "rResoursesClass" (a missing one reads as empty).
    static Resourses resoursesWithResult(const platform::Json& row);

    const std::string& rDate() const { return rDate_; }
    const std::string& rThumbnail() const { return rThumbnail_; }
    const std::string& rResoursesName() const { return rResoursesName_; }
    const std::string& rResoursesClass() const { return rResoursesClass_; }

    // "time = ...\nthumbnail = ...\nresoursesName = ...\nresoursesClass = ..."
    std::string description() const;

private:
    std::string rDate_, rThumbnail_, rResoursesName_, rResoursesClass_;
};

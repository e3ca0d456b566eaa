#include "resources/Resourses.h"

#include <fmt/format.h>

Resourses::Resourses(std::string date, std::string thumbnail, std::string resoursesName, std::string resoursesClass)
    : rDate_(std::move(date)), rThumbnail_(std::move(thumbnail)), rResoursesName_(std::move(resoursesName)),
      rResoursesClass_(std::move(resoursesClass)) {}

Resourses Resourses::resoursesWithResult(const platform::Json& row) {
    using platform::json::text;
    return {text(row, "rDate"), text(row, "rThumbnail"), text(row, "rResoursesName"), text(row, "rResoursesClass")};
}

std::string Resourses::description() const {
    return fmt::format("time = {}\nthumbnail = {}\nresoursesName = {}\nresoursesClass = {}", rDate_, rThumbnail_,
                       rResoursesName_, rResoursesClass_);
}

#pragma once

#include "platform/core/Json.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class ImageView;
class TableView;
} // namespace platform

// A row of the student's homework list: the publishing teacher's avatar and name, the time as the server
// words it, the text, a done mark when the student has answered and the number of students who answered.
// Built again from its record each time it is used.
class KWHomeWorkStudentTaskCell : public platform::TableViewCell {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr const char* kReuseIdentifier = "cellId";
    static constexpr const char* kDoneText = "已完成";
    static constexpr const char* kDonePicture = "已完成.png";

    explicit KWHomeWorkStudentTaskCell(Key);
    static std::shared_ptr<KWHomeWorkStudentTaskCell> cellWithTableView(platform::TableView& tableView);
    std::string className() const override { return "KWHomeWorkStudentTaskCell"; }

    // Builds the row for the record in a view `viewWidth` wide.
    void setTask(const platform::Json& record, double viewWidth);

    // The avatar of a user on the image server: the server's base, the user id and "+0,1,40x40" as two
    // lower-case hexadecimal digits per UTF-8 byte, then ".jpg".
    static std::string avatarAddress(const std::string& userid);

    const std::shared_ptr<platform::ImageView>& avatar() const { return avatar_; }

private:
    std::shared_ptr<platform::ImageView> avatar_;
};

#pragma once

#include "platform/core/Json.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Button;
class ImageView;
class Label;
class TableView;
} // namespace platform

// A row of the teacher's homework list: the type picture, the first class's tag, the time, the text, the
// number of students who answered and, for the homework's publisher, a delete button. Built again from its
// record each time it is used.
class KWHomeWorkTaskCell : public platform::TableViewCell {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr const char* kReuseIdentifier = "cellId";
    static constexpr const char* kDeleteTitle = "删除";
    // Told the id of the homework whose delete button was tapped, as the row was built with it.
    using DeleteAction = std::function<void(const std::string& id)>;

    explicit KWHomeWorkTaskCell(Key);
    // A row out of the table's pool, or a new one.
    static std::shared_ptr<KWHomeWorkTaskCell> cellWithTableView(platform::TableView& tableView);
    std::string className() const override { return "KWHomeWorkTaskCell"; }

    // Builds the row for the record in a view `viewWidth` wide. `deletable`: the delete button shows and
    // reports to `onDelete`.
    void setTask(const platform::Json& record, double viewWidth, bool deletable, DeleteAction onDelete);

    // The picture of a homework type: "imageicon" (21), "voiceicon" (22), "videoicon" (23), else "noimage".
    static const char* typePicture(const std::string& type);
    // The class tag's text: a class name of exactly five characters whole, else the part before the first
    // ",", followed by three spaces.
    static std::string classTag(const std::string& gradeclassname);
    // "MM-dd HH:mm" of a "yyyy-MM-dd HH:mm:ss" time; what there is of it for a shorter text.
    static std::string shownTime(const std::string& time);

    const std::shared_ptr<platform::Label>& contentLabel() const { return text_; }
    const std::shared_ptr<platform::Button>& deleteButton() const { return delete_; }

private:
    std::shared_ptr<platform::Label> text_;
    std::shared_ptr<platform::Button> delete_;
};

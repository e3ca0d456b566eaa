#pragma once

#include "platform/core/Json.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

// One answer file in the home page's homework detail: on a white card the size bar coloured by the homework's
// kind (a tap opens the answer), the hand-in time, the likers with a heart, the viewer's comment, and the
// like, comment and delete buttons, which the screen wires. The cell is filled anew on every reuse.
// Thread rules: main thread only, like every view.
class PomavAnswerCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "cellId";
    static constexpr double kBaseHeight = 95;
    static constexpr double kLikersHeight = 25;
    static constexpr double kCommentHeight = 30;
    static constexpr double kCommentTop = 80;
    static constexpr double kCommentTopUnderLikers = 113;
    static constexpr double kBottomGap = 15;

    PomavAnswerCell();
    std::string className() const override { return "PomavAnswerCell"; }

    // Shows the answer record of a homework of kind `buttonTag`; `commentLine` is the comment line as shown
    // ("" hides it) and `canComment` whether the comment button shows.
    void take(const platform::Json& answer, const std::string& buttonTag, const std::string& commentLine,
              bool canComment, double width);
    // The height the row of this answer takes.
    static double heightFor(const platform::Json& answer);
    // The size bar's colour and picture of a homework kind.
    static platform::Color barColour(const std::string& buttonTag);
    static std::string barPicture(const std::string& buttonTag);

    const std::shared_ptr<platform::Button>& sizeButton() const { return sizeButton_; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::ImageView>& heart() const { return heart_; }
    const std::shared_ptr<platform::Label>& likers() const { return likers_; }
    const std::shared_ptr<platform::Label>& comment() const { return comment_; }
    const std::shared_ptr<platform::Button>& likeButton() const { return likeButton_; }
    const std::shared_ptr<platform::Button>& commentButton() const { return commentButton_; }
    const std::shared_ptr<platform::Button>& deleteButton() const { return deleteButton_; }

private:
    std::shared_ptr<platform::View> card_;
    std::shared_ptr<platform::Button> sizeButton_;
    std::shared_ptr<platform::Label> timeLabel_;
    std::shared_ptr<platform::ImageView> heart_;
    std::shared_ptr<platform::Label> likers_;
    std::shared_ptr<platform::Label> comment_;
    std::shared_ptr<platform::Button> likeButton_;
    std::shared_ptr<platform::Button> commentButton_;
    std::shared_ptr<platform::Button> deleteButton_;
};

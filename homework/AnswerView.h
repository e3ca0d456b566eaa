#pragma once

#include "platform/core/Json.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform
class KWAutoTimeLabel;

// One card of the homework detail's answer list: one answer file of one student. The avatar and name on
// the left; on a white panel a bar coloured by the homework's kind with its icon (tag 1023), the audio
// play-time label (tag 1024) and the file size; the hand-in date, the delete, like / unlike and comment
// buttons; then a grey box with the likes line and the publisher's comment. The card computes its own
// height (resetAn); the detail screen places it and wires its buttons and the tap on its bar.
// Thread rules: main thread only, like every view.
class AnswerView : public platform::View {
public:
    static constexpr int kTypeViewTag = 1023;
    static constexpr double kCommentLineHeight = 25;
    static constexpr double kCommentMeasureLimit = 2000;

    AnswerView();
    std::string className() const override { return "AnswerView"; }

    // Fills the card from the answer record `answer` and the homework record `task`, then lays it out.
    void takeAnswerView(const platform::Json& answer, const platform::Json& task);
    // After a like ("1") or an unlike ("0"): the buttons swap and the likes line follows the reply's
    // "supportlist" and "supportnum".
    void setSupport(const platform::Json& reply, const std::string& sv);
    // The comment line shows `text` as it is; an empty text hides it.
    void setCommentString(const std::string& text);
    // Lays out the box, the panel and the card.
    void resetAn();

    // "yyyy-MM-dd HH:mm:ss" as " 3月 5日 08:07"; "" for a text that is no such date.
    static std::string dateStringWithString(const std::string& time);
    // A size in bytes as "1023B", "1.50KB", "1.00MB", "1.00GB".
    static std::string sizeText(double bytes);
    // The likes line of "supportlist" and "supportnum": "A,B等4人觉得很赞".
    static std::string supportText(const std::string& supportlist, const std::string& supportnum);

    const platform::Json& dic1() const { return dic1_; }
    // The answer record's "taskfileid".
    std::string answerId() const;
    const std::string& userId() const { return userId_; }
    void setUserId(std::string userId) { userId_ = std::move(userId); }

    const std::shared_ptr<platform::ImageView>& imv() const { return imv_; }
    const std::shared_ptr<platform::Label>& nameLab() const { return nameLab_; }
    const std::shared_ptr<platform::View>& mainView() const { return mainView_; }
    const std::shared_ptr<platform::View>& sizeView() const { return sizeView_; }
    const std::shared_ptr<platform::ImageView>& typeView() const { return typeView_; }
    const std::shared_ptr<KWAutoTimeLabel>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::Label>& size() const { return size_; }
    const std::shared_ptr<platform::Label>& time() const { return time_; }
    const std::shared_ptr<platform::Button>& del() const { return del_; }
    const std::shared_ptr<platform::Button>& supportButton() const { return supportButton_; }
    const std::shared_ptr<platform::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<platform::Button>& commentButton() const { return commentButton_; }
    const std::shared_ptr<platform::View>& extensionView() const { return extensionView_; }
    const std::shared_ptr<platform::View>& lineView() const { return lineView_; }
    const std::shared_ptr<platform::ImageView>& iconView() const { return iconView_; }
    const std::shared_ptr<platform::Label>& supportlab() const { return supportlab_; }
    const std::shared_ptr<platform::Label>& comment() const { return comment_; }

private:
    void showSupport(const std::string& supportlist, const platform::Json& supportnum);
    void showComment(const std::string& text);

    platform::Json dic1_ = platform::Json::object();
    std::string userId_;

    std::shared_ptr<platform::ImageView> imv_;
    std::shared_ptr<platform::Label> nameLab_;
    std::shared_ptr<platform::View> mainView_;
    std::shared_ptr<platform::View> sizeView_;
    std::shared_ptr<platform::ImageView> typeView_;
    std::shared_ptr<KWAutoTimeLabel> timeLabel_;
    std::shared_ptr<platform::Label> size_;
    std::shared_ptr<platform::Label> time_;
    std::shared_ptr<platform::Button> del_;
    std::shared_ptr<platform::Button> supportButton_;
    std::shared_ptr<platform::Button> cancelButton_;
    std::shared_ptr<platform::Button> commentButton_;
    std::shared_ptr<platform::View> extensionView_;
    std::shared_ptr<platform::View> lineView_;
    std::shared_ptr<platform::ImageView> iconView_;
    std::shared_ptr<platform::Label> supportlab_;
    std::shared_ptr<platform::Label> comment_;
};

#pragma once

#include "circle/NRTrends.h"
#include "platform/core/Json.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

// The comment list of a feed row: one line per comment dictionary ("A : t", or "A回复B : t" for a reply),
// in an inner table that does not scroll. A tap on a line posts "commentsClick" with that comment and
// the post. The lines are those the layout (NRTrendsFrame) measured, each taken to a whole point.
// Thread rules: main thread only, like every view.
class NRTrendsCommentsView : public platform::View,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate {
    struct Key {
        explicit Key() = default;
    };

public:
    // Posted when a comment line is tapped; the object is a Click. No user info.
    static constexpr const char* kCommentsClickNotification = "commentsClick";
    // The object of kCommentsClickNotification: the tapped comment's dictionary, then the post.
    struct Click {
        platform::Json comment;
        std::shared_ptr<const NRTrends> quan;
    };

    static std::shared_ptr<NRTrendsCommentsView> create();
    explicit NRTrendsCommentsView(Key);
    std::string className() const override { return "NRTrendsCommentsView"; }

    const platform::Json& commentsArr() const { return commentsArr_; }
    // Lays out one line per comment and reloads the list; anything but a list hides the view.
    void setCommentsArr(platform::Json comments);

    const std::shared_ptr<const NRTrends>& quan() const { return quan_; }
    void setQuan(std::shared_ptr<const NRTrends> quan) { quan_ = std::move(quan); }
    const std::string& supportlist() const { return supportlist_; }
    void setSupportlist(std::string supportlist) { supportlist_ = std::move(supportlist); }
    const platform::Json& supportnum() const { return supportnum_; }
    void setSupportnum(platform::Json supportnum) { supportnum_ = std::move(supportnum); }

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    // The line heights, in the list's order.
    const std::vector<double>& heights() const { return heights_; }
    // What the last tap posted; empty until a line is tapped.
    const std::shared_ptr<const Click>& lastClick() const { return lastClick_; }

    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                   const platform::IndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

private:
    platform::Json commentsArr_ = platform::Json::array();
    std::shared_ptr<const NRTrends> quan_;
    std::string supportlist_;
    platform::Json supportnum_;
    std::shared_ptr<platform::TableView> tableView_;
    std::vector<double> heights_;
    std::shared_ptr<const Click> lastClick_;
};

#pragma once

#include "platform/media/AssetsGroup.h"
#include "platform/ui/TableView.h"
#include "ui/UIViewControllerExtend.h"

#include <memory>
#include <vector>

namespace platform {
class PhotoAlbum;
}
class DQAssetsPickerController;

// The picker's album list ("相册"): the camera roll first, then the other albums, each only when it holds an
// asset under the picker's filter; a row opens that album's grid. It shows a header instead when there is
// nothing to pick or the library refuses access. The albums are read once, when the view loads.
// Thread rules: main thread only.
class DQAssetsGroupViewController : public UIViewControllerExtend,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate {
public:
    static constexpr double kRowHeight = 90;
    static constexpr const char* kTitle = "相册";
    static constexpr const char* kCancelTitle = "取消";
    static constexpr const char* kNoAssetsTitle = "No Photos or Videos";
    static constexpr const char* kNoAssetsMessage = "You can sync photos and videos onto your iPhone using iTunes.";
    static constexpr const char* kRefusedTitle = "This app does not have access to your photos or videos.";
    static constexpr const char* kRefusedMessage = "You can enable access in Privacy Settings.";
    // The album kinds listed after the camera roll: library, album, event, faces and photo stream.
    static constexpr int kOtherAlbumTypes = 47;

    std::string className() const override { return "DQAssetsGroupViewController"; }
    void viewDidLoad() override;

    const std::vector<std::shared_ptr<platform::AssetsGroup>>& groups() const { return groups_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

    int numberOfRowsInSection(platform::TableView&, int) override { return int(groups_.size()); }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                   const platform::IndexPath& path) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

private:
    std::shared_ptr<DQAssetsPickerController> picker() const;
    void setupGroup();
    void showNoAssets();
    void showNotAllowed();

    std::shared_ptr<platform::PhotoAlbum> assetsLibrary_;
    std::vector<std::shared_ptr<platform::AssetsGroup>> groups_;
    std::shared_ptr<platform::TableView> tableView_;
};

#pragma once

#include "platform/media/AssetsGroup.h"
#include "ui/KWPhotoGridSource.h"
#include "ui/UIViewControllerExtend.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Asset;
class Button;
class Label;
class ProgressHUD;
class View;
} // namespace platform
class FenkGroupPickerView;
class KWPhotoGridView;
class KWVideoCompression;

// The album picker screen both album pickers show: the grid of the album on show (newest first), the
// album drop-down, the photo or video limit, the selection badge and the four bottom buttons (tags 101
// close, 102 preview, 103 album menu, 104 done). The pickers differ only in what preview and done lead
// to (finishPickingAssets). The selection keeps the order in which the person picked.
// Thread rules: main thread only.
class FenkAssetsPickerCore : public UIViewControllerExtend, public KWPhotoGridSource {
public:
    using Assets = std::vector<std::shared_ptr<platform::Asset>>;

    FenkAssetsPickerCore();
    ~FenkAssetsPickerCore() override;

    void setMaximumNumberOfSelectionPhoto(int limit) { maximumNumberOfSelectionPhoto_ = limit; }
    void setMaximumNumberOfSelectionVideo(int limit) { maximumNumberOfSelectionVideo_ = limit; }
    int maximumNumberOfSelection() const { return maximumNumberOfSelection_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The screen's title, also on the title button, with the button's arrow to the right of the text.
    void setTitle(std::string title);
    void btnAction(int tag);
    void reBack();

    const Assets& assets() const { return assets_; }
    const Assets& gridAssets() const override { return assets_; }
    bool isAssetPicked(std::size_t index) const override;
    // A tap on the cell of the asset at `index`: selects it or lets go of it.
    bool didTapAsset(std::size_t index) override { return toggleAt(index); }
    // The picked assets in the order picked.
    Assets selectedAssets() const { return selected_; }
    const std::shared_ptr<FenkGroupPickerView>& groupPicker() const { return groupPicker_; }
    const std::shared_ptr<KWPhotoGridView>& collectionView() const { return collectionView_; }
    // The overlay of an empty album (picture tag 30, title 31, message 32), and the one shown over the
    // grid while access to the library is refused (none while it is granted). One shows at a time.
    const std::shared_ptr<platform::View>& noAssetView() const { return noAssetView_; }
    const std::shared_ptr<platform::View>& refusedView() const { return refusedView_; }
    // The picker's own text HUD while a video is exported.
    const std::shared_ptr<platform::ProgressHUD>& ownHUD() const;

protected:
    // Preview (102) or done (104) with at least one asset picked.
    virtual void finishPickingAssets(int tag, const Assets& picked) = 0;
    // The video's MP4 export under the picker's own HUD (KWVideoCompression); `done` gets the path.
    void exportVideo(const std::shared_ptr<platform::Asset>& video, std::function<void(const std::string& path)> done);
    void removeHUD() override;

private:
    void setupGroups(bool showCameraRoll);
    void setupAssets();
    void showGroup(int row);
    void reloadGrid();
    void updateBadge();
    // Turns the title's arrow in 0.35 s: half a turn while the album list is open, upright while closed.
    void turnArrow();
    std::shared_ptr<platform::View> makeNoAssetView(bool photoMode) const;
    std::shared_ptr<platform::View> makeRefusedView() const;
    void showRefused();
    // Takes the refused overlay away and the controls it disabled back, once access is given back.
    void leaveRefused();
    void assetsLibraryUpdated(const std::any& info);
    // Lists the album on show again and picks again what was picked (by asset URL).
    void reloadKeepingSelection();
    // Marks the first cell when it shows the asset of that URL.
    void selectIfFirst(const std::string& url);
    // Selects or lets go of the asset at `index` of the grid, as a tap on its cell.
    bool toggleAt(std::size_t index);
    // Marks the asset's cell, when it is in view; a cell coming into view later is marked as it binds.
    void markCell(std::size_t index, bool selected);

    int maximumNumberOfSelectionPhoto_ = 0;
    int maximumNumberOfSelectionVideo_ = 0;
    int maximumNumberOfSelection_ = 0;
    platform::AssetsGroup::Filter filter_ = platform::AssetsGroup::Filter::AllPhotos;
    std::shared_ptr<std::vector<std::shared_ptr<platform::AssetsGroup>>> groups_;
    std::shared_ptr<platform::AssetsGroup> assetsGroup_;
    Assets assets_;
    Assets selected_;
    std::shared_ptr<KWPhotoGridView> collectionView_;
    std::shared_ptr<FenkGroupPickerView> groupPicker_;
    std::shared_ptr<platform::View> bottomView_;
    std::shared_ptr<platform::Label> labNum_;
    std::shared_ptr<platform::Label> labelSelectedMedia_;
    std::shared_ptr<platform::Button> btnTitle_;
    std::shared_ptr<platform::Button> btnDone_;
    std::shared_ptr<platform::Button> btnCamera_;
    std::shared_ptr<platform::View> noAssetView_;
    std::shared_ptr<platform::View> refusedView_;
    std::shared_ptr<KWVideoCompression> compression_;
    std::shared_ptr<int> observer_ = std::make_shared<int>();
};

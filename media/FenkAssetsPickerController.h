#pragma once

#include "media/FenkAssetsPickerControllerDelegate.h"
#include "media/FenkAssetsPickerCore.h"

class KWImageSeeViewController;

// The album picker of the homework publish screen: done hands the picked photos, or the one picked video
// once exported to MP4, to the publish screen through the hand-over record (Singleton) and
// "voruvevuQRV", and pops back to it; preview opens the pick in KWImageSeeViewController. Either way the
// delegate hears of the pick first.
// The hand-over writes fresh lists each time: the picked assets in array2, and their full-screen pictures
// both in arr1 (what the publish screen saves and attaches) and in addImageArray2 (its tiles).
class FenkAssetsPickerController : public FenkAssetsPickerCore {
public:
    std::string className() const override { return "FenkAssetsPickerController"; }

    std::shared_ptr<FenkAssetsPickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<FenkAssetsPickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }

protected:
    void finishPickingAssets(int tag, const Assets& picked) override;

private:
    void popToPublishScreen();
    std::weak_ptr<FenkAssetsPickerControllerDelegate> delegate_;
    std::shared_ptr<KWImageSeeViewController> preview_;
};

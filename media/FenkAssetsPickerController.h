#pragma once

#include "media/FenkAssetsPickerCore.h"

class KWImageSeeViewController;

// The album picker of the homework publish screen: done hands the picked photos, or the one picked video
// once exported to MP4, to the publish screen through the hand-over record (Singleton) and
// "voruvevuQRV", and pops back to it; preview opens the pick in KWImageSeeViewController.
// The hand-over writes fresh lists each time: the picked assets in array2, their full-screen pictures
// in arr1 (what the publish screen saves and attaches) and their thumbnails in addImageArray2 (its tiles).
class FenkAssetsPickerController : public FenkAssetsPickerCore {
public:
    std::string className() const override { return "FenkAssetsPickerController"; }

protected:
    void finishPickingAssets(int tag, const Assets& picked) override;

private:
    void popToPublishScreen();
    std::shared_ptr<KWImageSeeViewController> preview_;
};

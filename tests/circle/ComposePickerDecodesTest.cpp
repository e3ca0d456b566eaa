// The compose screen's photo picker opened and closed as a person does: each photo of the camera roll is
// decoded once for its thumbnail, whether the album list's poster or the grid asks first, and not again on
// the next opening while its file is unchanged.
#include "circle/DQAssetsViewCell.h"
#include "tests/circle/ComposeScreen.h"

#include <chrono>

namespace {

class ComposePickerDecodesTest : public ComposeScreen {
protected:
    // The add button, "从手机选择", the camera roll: the photos decoded on the way, the grid checked to show
    // every photo of the album.
    std::size_t openPicker() {
        auto& s = h.screen();
        const auto before = platform::ImageCodec::moduleCalls();
        EXPECT_TRUE(s.tap(s.findAllByPicture(NRComposePhotosView::kAddPicture).at(0)) &&
                    s.tapAlertButton(NRComposePhotosViewController::kAlbumTitle) &&
                    s.tap(platform::PhotoAlbum::kSavedPhotos))
            << s.lastError();
        s.runUntilIdle();
        EXPECT_EQ(s.findAllOfType<DQAssetsViewCell>().size(), std::size_t(kAlbumPhotos));
        return platform::ImageCodec::moduleCalls() - before;
    }
    // Back to the album list, then its "取消".
    void closePicker() {
        EXPECT_TRUE(h.screen().tapBack() && h.screen().tap("取消")) << h.screen().lastError();
        h.screen().runUntilIdle();
        EXPECT_TRUE(h.screen().findAllOfType<DQAssetsViewCell>().empty()) << "the picker has gone";
    }
};

TEST_F(ComposePickerDecodesTest, EachPhotoIsDecodedOnceAcrossOpeningsUntilItsFileChanges) {
    ASSERT_TRUE(openCompose());
    EXPECT_EQ(openPicker(), std::size_t(kAlbumPhotos)) << "the newest photo's thumbnail is also the album's poster";
    closePicker();
    EXPECT_EQ(openPicker(), 0u) << "opened again on the same files";
    closePicker();

    // The newest photo (the poster) written anew in place, a second later: decoded again, once.
    const auto newest = cameraRoll() / photoName(kAlbumPhotos);
    const auto written = std::filesystem::last_write_time(newest);
    writeBluePhoto(newest, {900, 500});
    std::filesystem::last_write_time(newest, written + std::chrono::seconds(1));
    EXPECT_EQ(openPicker(), 1u);
    closePicker();
}

} // namespace

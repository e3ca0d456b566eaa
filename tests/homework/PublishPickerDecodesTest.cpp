// The publish screen's album picker opened and left as a person does: each photo of the camera roll is
// decoded once for its thumbnail, whether the album list's poster or the grid asks first, and not again on
// the next opening while its file is unchanged.
#include "platform/core/Sandbox.h"
#include "platform/media/PhotoAlbum.h"
#include "tests/homework/PublishScreen.h"
#include "tests/support/TestPhotos.h"
#include "ui/KWAssetGridCell.h"

#include <fmt/format.h>

#include <chrono>

namespace {

class PublishPickerDecodesTest : public PublishScreen {
protected:
    static constexpr int kPhotos = 6;

    PublishPickerDecodesTest() {
        std::filesystem::create_directories(cameraRoll());
        for (int i = 1; i <= kPhotos; ++i)
            writeBluePhoto(cameraRoll() / photoName(i), {600.0 + i, 400});
    }
    std::filesystem::path cameraRoll() {
        return h.app().context().sandbox().media() / platform::PhotoAlbum::kSavedPhotos;
    }
    static std::string photoName(int i) { return fmt::format("IMG_{:04}.jpg", i); }

    // The picture item of the add panel, "从手机选择": the photos decoded on the way, the grid checked to show
    // every photo of the camera roll.
    std::size_t openPicker() {
        const auto before = platform::ImageCodec::moduleCalls();
        if (h.screen().findAllByPicture("图片2.png").empty()) {
            EXPECT_TRUE(tapPicture(Publish::kAddPicture));
        }
        EXPECT_TRUE(tapPicture("图片2.png") && h.screen().tapAlertButton("从手机选择")) << h.screen().lastError();
        h.screen().advance(0.5);
        h.screen().runUntilIdle();
        EXPECT_EQ(h.screen().findAllOfType<KWAssetGridCell>().size(), std::size_t(kPhotos));
        return platform::ImageCodec::moduleCalls() - before;
    }
    // The back button twice: the first opens the album list, the second leaves.
    void closePicker(const std::shared_ptr<Publish>& publish) {
        for (int tap = 0; tap < 2; ++tap) {
            EXPECT_TRUE(h.screen().tapBack()) << h.screen().lastError();
            h.screen().advance(0.5);
        }
        h.screen().runUntilIdle();
        EXPECT_EQ(top(), publish);
    }
};

TEST_F(PublishPickerDecodesTest, EachPhotoIsDecodedOnceAcrossOpeningsUntilItsFileChanges) {
    ASSERT_TRUE(login());
    auto publish = openHomework();
    ASSERT_TRUE(publish);
    EXPECT_EQ(openPicker(), std::size_t(kPhotos)) << "the newest photo's thumbnail is also the album's poster";
    closePicker(publish);
    EXPECT_EQ(openPicker(), 0u) << "opened again on the same files";
    closePicker(publish);

    // The newest photo (the poster) written anew in place, a second later: decoded again, once.
    const auto newest = cameraRoll() / photoName(kPhotos);
    const auto written = std::filesystem::last_write_time(newest);
    writeBluePhoto(newest, {900, 500});
    std::filesystem::last_write_time(newest, written + std::chrono::seconds(1));
    EXPECT_EQ(openPicker(), 1u);
    closePicker(publish);
}

} // namespace

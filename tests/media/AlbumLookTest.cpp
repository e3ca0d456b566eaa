// How the album picker's controls and overlays are shaped and placed, read back from the views.
#include "media/FenkAssetsPickerController.h"
#include "media/FenkGroupPickerView.h"
#include "platform/ui/AnimationRecorder.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "tests/media/AlbumFixture.h"
#include "tests/support/AppHarness.h"
#include "ui/KWPhotoGridView.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <numbers>

namespace {

using namespace platform;
using ::testing::Contains;

// viewWithTag is reached through a const_cast on the view. The result is null when no view has the
// tag or when that view is not a T.
template <class T> std::shared_ptr<T> tagged(const View& in, int tag) {
    return std::dynamic_pointer_cast<T>(const_cast<View&>(in).viewWithTag(tag));
}
// Whether the picture is one of the app's own, not a name the bundle lacks.
void expectPicture(const std::shared_ptr<ImageView>& view, const std::string& name) {
    ASSERT_TRUE(view && view->image());
    EXPECT_EQ(view->image()->name(), name);
    EXPECT_TRUE(view->image()->isFound()) << name << " is in the app's pictures";
}
// Every label checked here is expected to be centred and allow five lines. Its frame must be at
// least one line of its font tall, so a zero-height label fails.
void expectText(const std::shared_ptr<Label>& label, const std::string& text, const Font& font, const Color& colour) {
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), text);
    EXPECT_EQ(label->font(), font) << text;
    EXPECT_EQ(label->textColor(), colour) << text;
    EXPECT_EQ(label->textAlignment(), TextAlignment::Center) << text;
    EXPECT_EQ(label->numberOfLines(), 5) << text;
    EXPECT_GE(label->frame().height(), label->font().lineHeight()) << text << ": tall enough for its text";
}

class AlbumLookTest : public AlbumFixture {
protected:
    // The bar has no tag of its own, so it is found as the parent of the done button (tag 104).
    // The result is null when that button is absent.
    std::shared_ptr<View> bottomBar(FenkAssetsPickerCore& picker) const {
        auto done = picker.view()->viewWithTag(104);
        return done ? done->superview() : nullptr;
    }
};

// The bar's pieces carry no tags, so each is recognised by its frame or background colour.
TEST_F(AlbumLookTest, TheBottomBarsBadgeButtonsAndHairlineAreShapedAsDrawn) {
    auto picker = open<FenkAssetsPickerController>(100, 0);
    auto bar = bottomBar(*picker);
    ASSERT_TRUE(bar);
    std::shared_ptr<Label> badge;
    std::shared_ptr<Button> camera;
    std::shared_ptr<View> hairline;
    for (const auto& v : bar->subviews()) {
        // The chain is else-if: a view matching the badge's frame is never also taken as the
        // camera button or the hairline.
        if (v->frame() == Rect{235, 2, 22, 22})
            badge = std::dynamic_pointer_cast<Label>(v);
        else if (v->backgroundColor() == Color::fromRGB255(46, 46, 46))
            camera = std::dynamic_pointer_cast<Button>(v);
        else if (v->frame() == Rect{0, 0, 320, 0.5})
            hairline = v;
    }
    ASSERT_TRUE(badge);
    // A radius of 11 is half the badge's 22-point side, so with clipping the badge is drawn as a
    // circle.
    EXPECT_EQ(badge->layer().cornerRadius, 11);
    EXPECT_TRUE(badge->clipsToBounds());
    EXPECT_EQ(badge->textAlignment(), TextAlignment::Center);
    EXPECT_TRUE(badge->adjustsFontSizeToFitWidth());
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->layer().cornerRadius, 4);
    auto done = tagged<Button>(*bar, 104);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->layer().cornerRadius, 4);
    EXPECT_TRUE(done->clipsToBounds());
    ASSERT_TRUE(hairline) << "a hairline across the top of the bar";
    // Black at 15% opacity. It must also be visible through all its ancestors, not just have the
    // colour.
    EXPECT_EQ(hairline->backgroundColor(), Color::black().withAlpha(0.15));
    EXPECT_TRUE(hairline->isVisibleInTree());
}

// The overlays as the app lays them out: the picker pushed onto a tab's own navigation controller, whose
// opaque bar makes the screen shorter than it was when its view loaded (the grid and its overlays with it).
class AlbumOverlayTest : public ::testing::Test {
protected:
    // The saved-photos folder is created but left empty, so a picker opened here shows the empty
    // overlay unless access is refused.
    AlbumOverlayTest() {
        EXPECT_TRUE(h.loginAs(AppHarness::User::Teacher));
        std::filesystem::create_directories(h.app().context().sandbox().media() / PhotoAlbum::kSavedPhotos);
    }
    // The picker is opened by screen name with the limits as properties, then taken from the top
    // of the first tab's navigation controller.
    std::shared_ptr<FenkAssetsPickerController> open(int photos, int videos) {
        EXPECT_TRUE(h.screen().open("FenkAssetsPickerController", {{"maximumNumberOfSelectionPhoto", photos},
                                                                   {"maximumNumberOfSelectionVideo", videos}}))
            << h.screen().lastError();
        auto picker = std::dynamic_pointer_cast<FenkAssetsPickerController>(
            AppHarness::tabRoot(0)->navigationController()->topViewController());
        EXPECT_TRUE(picker);
        if (picker) {
            // The screen was made full height and then laid out below the bar: the grid gave up the height
            // with it, keeping 112 points for the bars.
            EXPECT_EQ(picker->view()->frame().y(), 64) << "below the opaque bar";
            // The view starts 64 points down and is 64 points shorter than the screen, so its
            // bottom edge stays at the screen's bottom.
            EXPECT_EQ(picker->view()->frame().height(), DeviceProfile::current().screenBounds().height() - 64);
            // The grid is 112 points shorter than the view. That is the height left for the bars
            // after the view was shortened by 64.
            EXPECT_EQ(picker->collectionView()->frame().height(), picker->view()->bounds().height() - 112)
                << "the grid was laid out below the bar";
        }
        return picker;
    }
    // The frame a person sees, in the overlay's coordinates, once the screen has been laid out.
    Rect shown(const View& overlay, const std::shared_ptr<View>& piece) {
        EXPECT_TRUE(piece && h.screen().isOnScreen(*piece));
        return piece ? piece->convertRectTo(piece->bounds(), &overlay) : Rect{};
    }

    AppHarness h;
};

// The empty overlay of either mode: picture, title and message around the overlay's centre.
TEST_F(AlbumOverlayTest, AnEmptyAlbumShowsItsPictureTitleAndMessageAroundTheCentre) {
    const Color grey = Color::fromRGB255(153, 153, 153);
    // One row per mode. Photo limits of 100 with 0 videos give the photo overlay; 0 photos with 1
    // video give the video overlay.
    struct Mode {
        int photos, videos;
        const char *picture, *title, *message;
    } modes[] = {
        {100, 0, "FenkAssetPickerController.bundle/fenkAP_ico_no_image", "No Photos or Videos",
         "You can sync photos onto your iPhone using iTunes."},
        {0, 1, "FenkAssetPickerController.bundle/fenkAP_ico_no_video", "No Videos",
         "You can sync videos onto your iPhone using iTunes."},
    };
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.title);
        auto picker = open(mode.photos, mode.videos);
        ASSERT_TRUE(picker);
        auto overlay = picker->noAssetView();
        ASSERT_TRUE(overlay);
        EXPECT_TRUE(h.screen().isOnScreen(*overlay));
        EXPECT_EQ(overlay->frame(), picker->collectionView()->frame()) << "the grid's bounds";
        // Positions below are measured from the overlay's vertical centre.
        const double centre = overlay->bounds().height() / 2;
        auto picture = tagged<ImageView>(*overlay, 30);
        expectPicture(picture, mode.picture);
        EXPECT_EQ(picture->contentMode(), ContentMode::Center);
        // Picture bottom 10 points above the centre, title bottom 30 below it, and the message
        // starting where the title ends.
        EXPECT_EQ(shown(*overlay, picture).maxY(), centre - 10);
        auto title = tagged<Label>(*overlay, 31);
        expectText(title, mode.title, Font::system(19), grey);
        EXPECT_EQ(shown(*overlay, title).maxY(), centre + 30);
        auto message = tagged<Label>(*overlay, 32);
        expectText(message, mode.message, Font::system(15), grey);
        EXPECT_EQ(shown(*overlay, message).y(), centre + 30) << "right under the title, not over it";
        ASSERT_TRUE(h.screen().tapBack());
        // The picker was opened over the album list, so two backs are needed to leave before the
        // next mode.
        ASSERT_TRUE(h.screen().tapBack()) << "the first back opens the album list, the second leaves";
        // Advancing a second lets the pop animations finish before the next mode opens its picker.
        h.screen().advance(1);
    }
}

TEST_F(AlbumOverlayTest, RefusedAccessShowsItsPictureAndTextsStackedOverTheGrid) {
    // Access is refused before the picker opens, so the refused overlay is shown from the first
    // layout.
    PhotoAlbum::shared()->setAuthorization(PhotoAlbum::Authorization::Denied);
    auto picker = open(100, 0);
    ASSERT_TRUE(picker);
    auto overlay = picker->refusedView();
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(h.screen().isOnScreen(*overlay));
    EXPECT_FALSE(h.screen().isOnScreen(*picker->noAssetView())) << "one overlay at a time";
    EXPECT_EQ(overlay->frame(), picker->collectionView()->frame());
    EXPECT_EQ(overlay->superview(), picker->collectionView()->superview());
    const auto& siblings = overlay->superview()->subviews();
    // Index among the siblings. A later index is drawn in front of an earlier one.
    auto place = [&](const auto& view) { return std::find(siblings.begin(), siblings.end(), view) - siblings.begin(); };
    EXPECT_GT(place(overlay), place(picker->collectionView())) << "in front of the white grid, not hidden behind it";
    // Exactly three subviews, in the order picture, title, message. The indexed casts below rely
    // on that order.
    ASSERT_EQ(overlay->subviews().size(), 3u);
    auto picture = std::dynamic_pointer_cast<ImageView>(overlay->subviews()[0]);
    expectPicture(picture, "FenkAssetPickerController.bundle/fenkAP_ico_no_access");
    // Picture bottom 20 points above the centre, the title 10 below the picture, and the message 5
    // below the title.
    EXPECT_EQ(shown(*overlay, picture).maxY(), overlay->bounds().height() / 2 - 20);
    const Color colour = Color::fromRGB255(129, 136, 148);
    auto title = std::dynamic_pointer_cast<Label>(overlay->subviews()[1]);
    expectText(title, "This app does not have access to your photos or videos.", Font::boldSystem(17), colour);
    EXPECT_EQ(shown(*overlay, title).y(), shown(*overlay, picture).maxY() + 10);
    auto message = std::dynamic_pointer_cast<Label>(overlay->subviews()[2]);
    expectText(message, "You can enable access in Privacy Settings.", Font::system(14), colour);
    EXPECT_EQ(shown(*overlay, message).y(), shown(*overlay, title).maxY() + 5);
    // With access refused, the done button (tag 104) is disabled.
    EXPECT_FALSE(tagged<Button>(*picker->view(), 104)->isEnabled());
    EXPECT_TRUE(h.screen().isShowing("Not Allowed"));
}

// The empty album's and the refused library's overlays show one at a time, whichever came first: a refusal
// after an empty album shows the refused overlay alone, and access given back on an empty album the empty
// overlay alone, with the picker whole again.
TEST_F(AlbumOverlayTest, OneOverlayShowsAtATimeWhicheverCameFirst) {
    using Access = PhotoAlbum::Authorization;
    // Two passes. The first starts authorised and is refused after opening; the second starts
    // denied and gets access back. Either way the album stays empty.
    for (const Access first : {Access::Authorized, Access::Denied}) {
        const bool refusedAtLast = first == Access::Authorized;
        SCOPED_TRACE(refusedAtLast ? "refused after an empty album" : "given back on an empty album");
        PhotoAlbum::shared()->setAuthorization(first);
        auto picker = open(100, 0);
        ASSERT_TRUE(picker);
        // Access changes after the picker is open. notifyChange and the idle run let the picker
        // react before anything is read.
        PhotoAlbum::shared()->setAuthorization(refusedAtLast ? Access::Denied : Access::Authorized);
        PhotoAlbum::shared()->notifyChange();
        h.screen().runUntilIdle();
        const auto& refused = picker->refusedView();
        // The refused overlay may never have been made, so it is checked for null before asking
        // whether it is on screen.
        EXPECT_EQ(refused && h.screen().isOnScreen(*refused), refusedAtLast);
        EXPECT_EQ(h.screen().isOnScreen(*picker->noAssetView()), !refusedAtLast) << "one overlay at a time";
        EXPECT_EQ(h.screen().isShowing("This app does not have access to your photos or videos."), refusedAtLast);
        EXPECT_EQ(h.screen().isShowing("No Photos or Videos"), !refusedAtLast);
        EXPECT_EQ(h.screen().isShowing("Not Allowed"), refusedAtLast);
        EXPECT_EQ(tagged<Button>(*picker->view(), 104)->isEnabled(), !refusedAtLast);
        auto title = tagged<Button>(*picker->navigationItem()->titleView(), 103);
        ASSERT_TRUE(title);
        // The title button carries the arrow image only when access is allowed. Its title is then
        // the album's name.
        EXPECT_EQ(title->currentImage() != nullptr, !refusedAtLast) << "the arrow with the album's name";
        if (!refusedAtLast) {
            EXPECT_EQ(title->currentTitle(), PhotoAlbum::kSavedPhotos);
        }
        ASSERT_TRUE(h.screen().tapBack());
        // Two backs leave the album list and the picker, so the next pass opens a fresh picker.
        ASSERT_TRUE(h.screen().tapBack());
        h.screen().advance(1);
    }
}

// The arrow turns with the list in 0.35 s: half a turn as it opens, upright again as it closes.
TEST_F(AlbumLookTest, TheTitleArrowTurnsInAThirdOfASecondEachWay) {
    auto picker = open<FenkAssetsPickerController>(100, 0);
    auto arrow = tagged<Button>(*picker->navigationItem()->titleView(), 103);
    ASSERT_TRUE(arrow) << "the title button";
    // The first tap opens the list and the second closes it. Each pass has its own recorder, so it
    // sees only that tap's animations.
    for (bool opening : {true, false}) {
        AnimationRecorder recorder;
        ASSERT_TRUE(driver.tapTag(103)) << driver.lastError();
        EXPECT_EQ(picker->groupPicker()->isOpen(), opening);
        EXPECT_THAT(recorder.durations(), Contains(0.35)) << (opening ? "opening" : "closing");
        // Half a turn (pi radians) while open, the identity transform once closed.
        EXPECT_EQ(arrow->imageView()->transform(),
                  opening ? AffineTransform::rotation(std::numbers::pi) : AffineTransform::identity());
        // Half a second outlasts the 0.35-second animation, so the next tap starts from a settled
        // state.
        driver.advance(0.5);
    }
}

} // namespace

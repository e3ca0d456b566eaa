#include "circle/NRTrendsBigPhotosView.h"
#include "circle/SendPara.h"
#include "platform/core/Sandbox.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"
#include "tests/circle/CircleScreen.h"
#include "tests/support/TempDir.h"
#include "ui/GVZoomScrollView.h"
#include "ui/HUDHelper.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using platform::Image;
using platform::PhotoAlbum;
using platform::Rect;
using platform::Size;

// Thumbnails are 10 x 10, full pictures 100 + i wide: the size tells which picture a page shows.
constexpr Size kThumbnailPixels{10, 10};
Size bigPixels(int i) {
    return {100.0 + i, 80};
}

Image::Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Image::Bytes(std::istreambuf_iterator<char>(in), {});
}

class NRTrendsBigPhotosViewTest : public CircleScreen {
protected:
    NRTrendsBigPhotosViewTest() {
        for (int i = 0; i < 3; ++i) {
            big.push_back(png(bigPixels(i)));
            NRPhoto photo;
            photo.smallurl = serve("/s" + std::to_string(i) + ".png", png(kThumbnailPixels));
            photo.bigurl = serve("/b" + std::to_string(i) + ".png", big.back());
            photo.ffid = std::to_string(300 + i);
            photo.filetype = "12";
            photos.push_back(photo);
        }
        // The class tab makes the viewer with its own view's frame: below the navigation bar (64) and
        // above the tab bar (49).
        viewer = NRTrendsBigPhotosView::create({0, 64, 320, 568 - 64 - 49});
    }

    // Fills the viewer and puts it over everything in the window, as the feed does.
    void open(const std::vector<NRPhoto>& items, int index) {
        viewer->setScrollViewBigPhotos(items, index);
        window->addSubview(viewer);
    }

    std::shared_ptr<GVZoomScrollView> page(std::size_t i) const { return viewer->pages().at(i); }
    std::shared_ptr<Image> shown(std::size_t i) const { return page(i)->imageView()->image(); }
    bool waitForBig(std::size_t i) {
        return waitForPicture([this, i] { return shown(i); }, bigPixels(int(i)));
    }
    // Puts the thumbnail into the image cache, as the feed's grid does before a thumbnail is tapped.
    void cacheThumbnail(const NRPhoto& photo) {
        bool done = false;
        platform::ImageCache::shared()->load(photo.smallurl, [&](std::shared_ptr<Image>) { done = true; });
        ASSERT_TRUE(app.runUntil([&] { return done; }));
    }
    // The current page, as a person sees it: the page on screen.
    int pageOnScreen() const {
        int found = -1;
        for (std::size_t i = 0; i < viewer->pages().size(); ++i)
            if (driver.isOnScreen(*page(i)->imageView()))
                found = found == -1 ? int(i) : -2;
        return found;
    }

    std::vector<Image::Bytes> big;
    std::vector<NRPhoto> photos;
    std::shared_ptr<NRTrendsBigPhotosView> viewer;
};

TEST_F(NRTrendsBigPhotosViewTest, OpensOnTheChosenPictureAndPagesBySwipes) {
    open(photos, 2);

    EXPECT_TRUE(sameRect(viewer->frame(), {0, 0, 320, 568}));
    EXPECT_EQ(viewer->backgroundColor(), platform::Color::black());
    auto strip = viewer->scrollView();
    EXPECT_TRUE(sameRect(strip->frame(), {-5, 0, 330, 568}));
    EXPECT_EQ(strip->contentSize(), (Size{990, 0}));
    EXPECT_TRUE(strip->isPagingEnabled());
    ASSERT_EQ(viewer->pages().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(sameRect(page(i)->frame(), {330.0 * double(i) + 5, 0, 320, 568})) << i;

    auto dots = viewer->pageControl();
    ASSERT_TRUE(dots);
    EXPECT_EQ(dots->numberOfPages(), 3);
    EXPECT_TRUE(sameRect(dots->frame(), {85, 523, 150, 50}));
    EXPECT_EQ(dots->currentPageIndicatorTintColor(), platform::Color::white());
    EXPECT_EQ(viewer->subviews().back(), viewer->saveButton()) << "the save button is in front";
    EXPECT_TRUE(sameRect(viewer->saveButton()->frame(), {10, 455 + 80, 47, 30}));

    // The third picture first, with the third dot lit.
    EXPECT_EQ(dots->currentPage(), 2);
    EXPECT_EQ(pageOnScreen(), 2);

    // Swiping right goes back to the second. (A swipe on a page at its fit zoom would be taken by the
    // page itself in the stand-in, so the strip is swiped: see the notes on nested scroll views.)
    ASSERT_TRUE(strip->simulateSwipe(platform::SwipeDirection::Right));
    EXPECT_EQ(dots->currentPage(), 1);
    EXPECT_EQ(pageOnScreen(), 1);
    ASSERT_TRUE(strip->simulateSwipe(platform::SwipeDirection::Right));
    ASSERT_TRUE(strip->simulateSwipe(platform::SwipeDirection::Right));
    EXPECT_EQ(dots->currentPage(), 0);
    EXPECT_EQ(pageOnScreen(), 0);
    // While the strip moves, the dot is that of the page whose whole width has been passed.
    strip->setContentOffset({330 * 1.6, 0});
    EXPECT_EQ(dots->currentPage(), 1);
}

TEST_F(NRTrendsBigPhotosViewTest, APageShowsTheCachedThumbnailUntilTheFullPictureArrives) {
    cacheThumbnail(photos[0]);
    cacheThumbnail(photos[2]);
    auto missing = photos[2];
    missing.bigurl = fake.base() + "/gone.png"; // answers 404
    open({photos[0], photos[1], missing}, 0);

    // Cached thumbnail: shown at once. Not cached: nothing until the picture is in.
    ASSERT_TRUE(shown(0));
    EXPECT_EQ(shown(0)->pixelSize(), kThumbnailPixels);
    EXPECT_FALSE(shown(1));

    ASSERT_TRUE(waitForBig(0));
    ASSERT_TRUE(waitForBig(1));
    EXPECT_EQ(*shown(1)->data(), big[1]);
    ASSERT_TRUE(app.runUntil([&] { return fake.requestCount("/gone.png") == 1; }));
    app.runLoop().runUntilIdle();
    ASSERT_TRUE(shown(2)) << "a failed download leaves the placeholder";
    EXPECT_EQ(shown(2)->pixelSize(), kThumbnailPixels);
}

TEST_F(NRTrendsBigPhotosViewTest, ALocalFileIsShownOnlyWhenItLiesInsideTheAppsFolders) {
    const auto home = app.context().sandbox().home();
    const auto documents = app.context().sandbox().documents();
    std::ofstream(documents / "photo.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(big[1].data()), std::streamsize(big[1].size()));
    // Files of the same picture outside the sandbox: next to it, and in a folder whose name starts
    // with the sandbox's.
    const auto outside = home.parent_path() / (home.filename().string() + "-outside.png");
    const auto lookalike = home.parent_path() / (home.filename().string() + "2") / "photo.png";
    const RemovedAtEnd besideHome({outside, lookalike.parent_path()});
    std::filesystem::create_directories(lookalike.parent_path());
    for (const auto& path : {outside, lookalike})
        std::filesystem::copy_file(documents / "photo.png", path, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::create_symlink(outside, documents / "link.png");

    struct Case {
        const char* what;
        std::string bigurl;
        bool shown;
    };
    const Case cases[] = {
        {"a file of Documents", (documents / "photo.png").string(), true},
        {"the same file through \"..\" inside the sandbox", (documents / ".." / "Documents" / "photo.png").string(),
         true},
        {"a file next to the sandbox", outside.string(), false},
        {"\"..\" climbing out of the sandbox", (documents / ".." / ".." / outside.filename()).string(), false},
        {"a folder whose name starts with the sandbox's", lookalike.string(), false},
        {"a link inside the sandbox to a file outside", (documents / "link.png").string(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NRPhoto photo = photos[0];
        photo.bigurl = c.bigurl;
        EXPECT_EQ(NRTrendsBigPhotosView::isInsideSandbox(c.bigurl), c.shown);
        open({photo}, 0);
        // At once, without the run loop turning.
        const auto image = shown(0);
        EXPECT_EQ(image && image->pixelSize() == bigPixels(1), c.shown);
    }
    EXPECT_EQ(fake.requestCount("/b0.png"), 0u);
}

TEST_F(NRTrendsBigPhotosViewTest, SingleTapClosesDoubleTapAndPinchZoom) {
    open(photos, 1);
    auto shownPage = page(1);
    const double fit = shownPage->minimumScale();
    ASSERT_DOUBLE_EQ(fit, 0.4);
    ASSERT_DOUBLE_EQ(shownPage->zoomScale(), fit);

    // A double tap on the picture zooms to twice the size; a second one goes back to the fit zoom; the
    // viewer stays.
    ASSERT_TRUE(shownPage->imageView()->simulateTap(2)) << platform::View::lastTouchRefusal();
    EXPECT_DOUBLE_EQ(shownPage->zoomScale(), 2);
    ASSERT_TRUE(driver.advance(1));
    EXPECT_DOUBLE_EQ(shownPage->zoomScale(), 2);
    ASSERT_TRUE(shownPage->imageView()->simulateTap(2));
    EXPECT_DOUBLE_EQ(shownPage->zoomScale(), fit);
    EXPECT_EQ(viewer->superview(), window);

    // A pinch zooms within the fit zoom and 2.
    ASSERT_TRUE(shownPage->imageView()->simulatePinch(3));
    EXPECT_DOUBLE_EQ(shownPage->zoomScale(), fit * 3);
    ASSERT_TRUE(shownPage->imageView()->simulatePinch(10));
    EXPECT_DOUBLE_EQ(shownPage->zoomScale(), 2);
    ASSERT_TRUE(shownPage->imageView()->simulatePinch(0.01));
    EXPECT_DOUBLE_EQ(shownPage->zoomScale(), fit);

    // A single tap closes the viewer.
    ASSERT_TRUE(driver.tap(shownPage->imageView())) << driver.lastError();
    EXPECT_FALSE(viewer->superview());
    EXPECT_FALSE(driver.isOnScreen(*viewer->scrollView()));
}

TEST_F(NRTrendsBigPhotosViewTest, SavingWritesTheCurrentPicturesToTheAlbumAndSaysSo) {
    open(photos, 0);
    for (std::size_t i = 0; i < 3; ++i)
        ASSERT_TRUE(waitForBig(i));
    auto album = PhotoAlbum::shared();

    // On the second page, the second picture is saved.
    ASSERT_TRUE(viewer->scrollView()->simulateSwipe(platform::SwipeDirection::Left));
    ASSERT_TRUE(driver.tap(viewer->saveButton())) << driver.lastError();
    EXPECT_EQ(driver.hudText(), "") << "the HUD waits for the album's answer";
    driver.runUntilIdle();
    EXPECT_EQ(driver.hudText(), NRTrendsBigPhotosView::kSaveSucceeded);
    ASSERT_EQ(album->assets().size(), 1u);
    EXPECT_EQ(readFile(album->assets()[0]), big[1]);
    ASSERT_TRUE(driver.advance(HUDHelper::kIconHUDSeconds + 0.1));
    EXPECT_EQ(driver.hudText(), "");

    // Access refused: nothing is written, and the failure is said.
    album->setAuthorization(PhotoAlbum::Authorization::Denied);
    ASSERT_TRUE(driver.tap(viewer->saveButton()));
    driver.runUntilIdle();
    EXPECT_EQ(driver.hudText(), NRTrendsBigPhotosView::kSaveFailed);
    EXPECT_EQ(album->assets().size(), 1u);
}

TEST_F(NRTrendsBigPhotosViewTest, SavingAPageWithoutAPictureDoesNothing) {
    auto never = photos[0];
    never.bigurl = fake.base() + "/slow.png";
    fake.on("/slow.png", FakeServer::Fault::DropConnection);
    open({never}, 0);
    ASSERT_FALSE(shown(0));

    ASSERT_TRUE(driver.tap(viewer->saveButton())) << driver.lastError();
    driver.runUntilIdle();
    EXPECT_EQ(driver.hudText(), "");
    EXPECT_TRUE(PhotoAlbum::shared()->assets().empty());
    EXPECT_FALSE(std::filesystem::exists(app.context().sandbox().media()));

    // And before any fill, with no page at all.
    auto empty = NRTrendsBigPhotosView::create({0, 0, 320, 455});
    empty->saveToPhoto();
    driver.runUntilIdle();
    EXPECT_EQ(driver.hudText(), "");
}

TEST_F(NRTrendsBigPhotosViewTest, FillingAShownViewerAgainReplacesItsPages) {
    open(photos, 2);
    auto firstDots = viewer->pageControl();
    const auto firstPages = viewer->pages();

    // The feed keeps its viewer and fills it again for the next thumbnail tapped.
    open({photos[0], photos[1]}, 1);

    EXPECT_EQ(viewer->scrollView()->subviews().size(), 2u);
    EXPECT_EQ(viewer->pages().size(), 2u);
    for (const auto& old : firstPages)
        EXPECT_FALSE(old->superview()) << "an old page is not left in the strip";
    EXPECT_FALSE(firstDots->superview());
    EXPECT_EQ(viewer->descendantsOfType<platform::PageControl>().size(), 1u);
    EXPECT_EQ(viewer->pageControl()->numberOfPages(), 2);
    EXPECT_EQ(viewer->pageControl()->currentPage(), 1);
    EXPECT_EQ(viewer->scrollView()->contentSize(), (Size{660, 0}));
    EXPECT_EQ(pageOnScreen(), 1);
    EXPECT_EQ(viewer->subviews().back(), viewer->saveButton());
}

TEST_F(NRTrendsBigPhotosViewTest, HomeworkPicturesOpenAsSendParaItems) {
    std::vector<SendPara> items(2);
    items[0].seturl(photos[0].smallurl, photos[0].bigurl);
    items[1].seturl(photos[1].smallurl, photos[1].bigurl);
    EXPECT_EQ(items[1].smallurl(), photos[1].smallurl);
    EXPECT_EQ(items[1].bigurl(), photos[1].bigurl);

    viewer->setScrollViewBigPhotos(items, 1);
    window->addSubview(viewer);
    EXPECT_EQ(viewer->pageControl()->currentPage(), 1);
    ASSERT_TRUE(waitForBig(1));
    ASSERT_TRUE(waitForBig(0));
}

} // namespace

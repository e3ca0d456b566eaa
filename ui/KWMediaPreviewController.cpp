#include "ui/KWMediaPreviewController.h"

#include "platform/media/Asset.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "services/KWFileEntity.h"
#include "ui/KWPictureWork.h"
#include "ui/KWVideoCompression.h"

#include <fmt/format.h>

using namespace platform;

KWMediaPreviewController::KWMediaPreviewController() : compression_(std::make_shared<KWVideoCompression>()) {}

KWMediaPreviewController::~KWMediaPreviewController() {
    stopReading();
}

void KWMediaPreviewController::setVideoUrl(const std::string& url) {
    videoPath_ = KWFileEntity::localPath(url).value_or("");
}

const std::shared_ptr<ProgressHUD>& KWMediaPreviewController::ownHUD() const {
    return compression_->hud();
}

void KWMediaPreviewController::removeHUD() {
    compression_->removeHUD();
}

void KWMediaPreviewController::viewDidLoad() {
    auto root = view();
    setLeftBarButton(
        "", "",
        [weak = weakSelf<KWMediaPreviewController>()] {
            if (auto self = weak.lock(); self && self->navigationController())
                self->navigationController()->popViewControllerAnimated(true);
        },
        "");
    const Rect bounds = root->bounds();
    pager_ = std::make_shared<ScrollView>(Rect{0, 0, bounds.width(), bounds.height() - 48});
    pager_->setPagingEnabled(true);
    // The pages stay put at the ends: no stretch past the first or the last.
    pager_->setBounces(false);
    pager_->setDelegate(weakSelf<KWMediaPreviewController>());
    root->addSubview(pager_);
    auto bar = std::make_shared<View>(Rect{0, bounds.height() - 110, bounds.width(), 48});
    bar->setBackgroundColor(Color::fromRGB255(71, 71, 71));
    root->addSubview(bar);
    upload_ = std::make_shared<Button>(ButtonType::Custom, Rect{245, 9, 55, 30});
    upload_->setBackgroundImage(Image::named("上传按钮"));
    upload_->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<KWMediaPreviewController>()](Control&) {
        if (auto self = weak.lock())
            self->checkFileIsExit();
    });
    bar->addSubview(upload_);
    set_array({});
}

bool KWMediaPreviewController::showsAlbumPhotos() const {
    return !array_.empty() && array_.front()->isPhoto();
}

std::string KWMediaPreviewController::videoFile() const {
    if (!array_.empty())
        return array_.front()->isPhoto() ? "" : array_.front()->file().string();
    return videoPath_;
}

std::shared_ptr<Image> KWMediaPreviewController::videoStill() const {
    return array_.empty() ? image_ : albumVideoStill(*array_.front());
}

void KWMediaPreviewController::viewWillAppear(bool) {
    for (auto& page : std::vector(pager_->subviews()))
        page->removeFromSuperview();
    const double width = view()->bounds().width(), height = pager_->frame().height();
    pager_->setContentOffset({0, 0});
    if (!showsAlbumPhotos()) {
        // One page: a camera photo, or a video's still.
        setTitle("1/1");
        auto page = std::make_shared<ImageView>(Rect{0, 0, width, height});
        page->setImage(videoStill());
        pager_->addSubview(page);
        pager_->setContentSize({width, height});
        return;
    }
    setTitle(fmt::format("1/{}", array_.size()));
    // Each page shows nothing until its picture has been read: a full-screen picture of a large photo takes
    // seconds to read, so they are read one after another on a thread of their own and each is shown as it
    // comes.
    // A picture read for an earlier showing (before the chooser was opened over the screen) shows at once.
    pictures_.resize(array_.size());
    std::vector<std::weak_ptr<ImageView>> pages;
    for (std::size_t i = 0; i < array_.size(); ++i) {
        auto page = std::make_shared<ImageView>(Rect{width * double(i), 0, width, height});
        if (pictures_[i])
            page->setImage(*pictures_[i]);
        pager_->addSubview(page);
        pages.push_back(page);
    }
    pager_->setContentSize({width * double(array_.size()), height});
    readPictures(std::move(pages));
}

void KWMediaPreviewController::stopReading() {
    if (pictureReads_)
        pictureReads_->store(true);
    pictureReads_.reset();
}

void KWMediaPreviewController::readPictures(std::vector<std::weak_ptr<ImageView>> pages) {
    // The pages of an earlier showing are gone: what is still to be read for them is not read.
    stopReading();
    std::vector<std::pair<std::size_t, std::shared_ptr<Asset>>> unread;
    for (std::size_t i = 0; i < array_.size(); ++i)
        if (!pictures_[i])
            unread.emplace_back(i, array_[i]);
    if (unread.empty())
        return;
    auto stale = pictureReads_ = std::make_shared<std::atomic<bool>>(false);
    struct Read {
        std::size_t page;
        std::shared_ptr<Image> picture;
    };
    KWPictureWork::start<KWMediaPreviewController, Read>(
        weakSelf<KWMediaPreviewController>(),
        [unread = std::move(unread), stale](const KWPictureWork::HandBack<Read>& handBack) {
            for (std::size_t i = 0; i < unread.size() && !stale->load(); ++i)
                handBack({unread[i].first, unread[i].second->fullScreenImage()});
        },
        [pages = std::move(pages), stale](KWMediaPreviewController& self, Read read) {
            if (stale->load())
                return;
            self.pictures_[read.page] = read.picture;
            if (auto page = pages[read.page].lock())
                page->setImage(std::move(read.picture));
        });
}

void KWMediaPreviewController::set_array(Assets assets) {
    stopReading();
    array_ = std::move(assets);
    pictures_.clear();
}

void KWMediaPreviewController::scrollViewDidEndDecelerating(ScrollView& scrollView) {
    if (array_.size() < 2)
        return;
    const int page = int(scrollView.contentOffset().x / std::max(1.0, scrollView.bounds().width()));
    setTitle(fmt::format("{}/{}", page + 1, array_.size()));
}

void KWMediaPreviewController::exportVideo(std::function<void(const std::string& path)> done) {
    compression_->start(videoFile(), view(), std::move(done));
}

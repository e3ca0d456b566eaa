#include "media/KWAudioTool.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/http/FormRequest.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/ImageView.h"
#include "ui/KWAnswerTimeLabel.h"
#include "ui/KWDocumentsFile.h"
#include "ui/KWFileDownload.h"

#include <system_error>

using namespace platform;

KWAudioTool::KWAudioTool() = default;

KWAudioTool::~KWAudioTool() {
    if (download_)
        download_->clearDelegatesAndCancel();
    for (const auto& path : set_)
        KWDocumentsFile::removeIfOwned(path);
}

std::shared_ptr<KWAnswerTimeLabel> KWAudioTool::timeLabelOf(const std::shared_ptr<ImageView>& imageView) {
    if (!imageView)
        return nullptr;
    auto parent = imageView->superview();
    auto card = parent ? parent->superview() : nullptr;
    return card ? std::dynamic_pointer_cast<KWAnswerTimeLabel>(card->viewWithTag(KWAnswerTimeLabel::kTag)) : nullptr;
}

void KWAudioTool::setUserId(const std::string& address, const std::shared_ptr<ImageView>& imageView) {
    if (!mp3url1_.empty() && address == mp3url1_) {
        play();
        return;
    }
    mp3url1_ = address;
    imageView_ = imageView;
    timeLabel_ = timeLabelOf(imageView);
    url_ = KWDocumentsFile::localPathForUrl(address);
    // A file already there is played and left: it may be the user's own (a recording of that name).
    if (KWDocumentsFile::byteCount(url_) >= 0) {
        log("存放路径：{}", url_.string());
        playKept();
        return;
    }
    download();
}

void KWAudioTool::playKept() {
    makePlayer();
    play();
}

void KWAudioTool::makePlayer() {
    AudioSession::sharedInstance()->setCategory(AudioSession::Category::Playback);
    std::string error;
    // From the file: an answer can be hundreds of MiB, and the player reads it piece by piece.
    audioPlayer_ = AudioPlayer::create(url_, error);
    if (!audioPlayer_) {
        log("Init audioPlayer error: {}", error);
    } else {
        audioPlayer_->setMeteringEnabled(true);
        audioPlayer_->updateMeters();
        audioPlayer_->setVolume(kVolume);
        audioPlayer_->setDelegate(weak_from_this());
        audioPlayer_->prepareToPlay();
    }
    if (auto label = timeLabel_.lock())
        label->setTime(audioPlayer_ ? static_cast<int>(audioPlayer_->duration()) : 0);
}

void KWAudioTool::play() {
    if (audioPlayer_)
        audioPlayer_->play();
    if (auto picture = imageView_.lock())
        picture->startAnimating();
    if (auto label = timeLabel_.lock())
        label->start();
}

void KWAudioTool::pausePlay() {
    if (audioPlayer_)
        audioPlayer_->pause();
    if (auto label = timeLabel_.lock())
        label->pause();
    if (auto picture = imageView_.lock())
        picture->stopAnimating();
}

void KWAudioTool::rebindToCard(const std::shared_ptr<ImageView>& imageView) {
    const bool playing = audioPlayer_ && audioPlayer_->isPlaying();
    if (auto old = imageView_.lock(); old && old != imageView)
        old->stopAnimating();
    imageView_ = imageView;
    timeLabel_ = timeLabelOf(imageView);
    if (!playing)
        return;
    if (imageView)
        imageView->startAnimating();
    if (auto label = timeLabel_.lock())
        label->setTime(static_cast<int>(audioPlayer_->duration()));
}

void KWAudioTool::download() {
    if (download_)
        download_->clearDelegatesAndCancel();
    const std::string address = mp3url1_;
    download_ = KWFileDownload::make(mp3url1_, url_, [weak = weak_from_this(), address, path = url_](bool kept) {
        auto self = weak.lock();
        if (!self)
            return;
        self->download_.reset();
        if (!kept) {
            // An error page or a failed request is no recording: forgotten, so the next tap on this answer
            // fetches it again instead of resuming another's player.
            if (self->mp3url1_ == address)
                self->mp3url1_.clear();
            return;
        }
        self->set_.insert(path); // the tool's own copy, removed when it goes
        MainQueue::after(kPlayDelay, [weak, address] {
            auto tool = weak.lock();
            // Only the answer still asked for plays: a later tap has moved on to another card.
            if (!tool || tool->mp3url1_ != address)
                return;
            tool->playKept();
        });
    });
    download_->startAsynchronous();
}

void KWAudioTool::audioPlayerDidFinishPlaying(AudioPlayer&, bool successfully) {
    if (!successfully)
        return;
    if (auto picture = imageView_.lock())
        picture->stopAnimating();
    if (auto label = timeLabel_.lock())
        label->stop();
}

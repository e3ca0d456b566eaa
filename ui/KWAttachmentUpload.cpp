#include "ui/KWAttachmentUpload.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Json.h"
#include "services/KWFailureTexts.h"
#include "services/KWUploadRequestView.h"
#include "ui/UIViewControllerExtend.h"

#include <string>

using namespace platform;

namespace {

void uploaded(const std::weak_ptr<UIViewControllerExtend>& weak, const std::shared_ptr<KWUploadRequestView>& uploader,
              Json list, std::size_t count, const KWAttachmentUpload::Ended& ended,
              const KWAttachmentUpload::Post& post) {
    auto screen = weak.lock();
    if (!screen)
        return;
    const bool complete = list.size() >= count;
    if (!complete) {
        uploader->removeFromSuperview();
        screen->showErrorHUD(KWFailureTexts::kUpload);
        MainQueue::after(KWAttachmentUpload::kAfterUploadSeconds, [weak] {
            if (auto self = weak.lock())
                self->removeHUD();
        });
    } else {
        MainQueue::after(KWAttachmentUpload::kAfterUploadSeconds, [weak, uploader, post] {
            uploader->removeFromSuperview();
            if (weak.lock())
                post();
        });
    }
    ended(std::move(list), complete);
}

} // namespace

std::weak_ptr<KWUploadRequestView> KWAttachmentUpload::start(UIViewControllerExtend& screen,
                                                             std::vector<std::shared_ptr<KWFileEntity>> files,
                                                             Describe describe, Ended ended, Post post) {
    auto root = screen.view();
    auto uploader = KWUploadRequestView::initWithFrame(root->bounds());
    uploader->setBackgroundColor(Color::clear());
    root->addSubview(uploader);
    uploader->setFileArray(files);
    root->bringSubviewToFront(uploader.get());
    std::vector<std::string> types;
    for (const auto& file : files)
        types.push_back(file ? file->fileType() : std::string());
    std::weak_ptr<UIViewControllerExtend> weak =
        std::static_pointer_cast<UIViewControllerExtend>(screen.shared_from_this());

    // The upload blocks: it runs on a global queue; the list it makes goes back to the main queue.
    GlobalQueue::async([uploader, files = std::move(files), types = std::move(types), describe = std::move(describe),
                        ended = std::move(ended), post = std::move(post), weak] {
        uploader->start();
        for (std::size_t i = 0; i < files.size(); ++i)
            if (files[i])
                files[i]->setFileType(types[i]);
        Json list = json::parse(KWFileEntity::filesList(files, describe)).value_or(nullptr);
        if (!list.is_array())
            list = Json::array();
        MainQueue::async([weak, uploader, list = std::move(list), count = files.size(), ended, post]() mutable {
            uploaded(weak, uploader, std::move(list), count, ended, post);
        });
    });
    return uploader;
}

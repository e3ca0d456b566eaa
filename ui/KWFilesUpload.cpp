#include "ui/KWFilesUpload.h"

#include "platform/core/Dispatch.h"
#include "platform/ui/View.h"
#include "services/KWUploadRequestView.h"

#include <algorithm>

using namespace platform;

std::shared_ptr<KWUploadRequestView> KWFilesUpload::start(const std::shared_ptr<View>& view,
                                                          const std::vector<std::string>& paths,
                                                          const std::string& fileType, Describe describe, Done done,
                                                          Entity how) {
    std::vector<std::shared_ptr<KWFileEntity>> files;
    for (const auto& path : paths) {
        auto entity = how == Entity::ByPath ? KWFileEntity::initWithPath(path) : KWFileEntity::initFile(path);
        entity->setFileType(fileType);
        files.push_back(entity);
    }
    auto uploader = KWUploadRequestView::initWithFrame(view->bounds());
    uploader->setBackgroundColor(Color::clear());
    view->addSubview(uploader);
    view->bringSubviewToFront(uploader.get());
    uploader->setFileArray(files);
    GlobalQueue::async([uploader, files, describe = std::move(describe), done = std::move(done)] {
        uploader->start();
        const std::string list = KWFileEntity::filesList(files, describe);
        const bool stored =
            std::any_of(files.begin(), files.end(), [](const auto& f) { return !f->fileKey().empty(); });
        MainQueue::async([done, list, stored] { done(list, stored); });
    });
    return uploader;
}

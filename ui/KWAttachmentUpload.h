#pragma once

#include "platform/core/Json.h"
#include "services/KWFileEntity.h"

#include <functional>
#include <memory>
#include <vector>

class KWUploadRequestView;
class UIViewControllerExtend;

// A screen's upload of its attachments before it posts them: the uploader's overlay over the screen's view,
// the blocking upload on a global queue, and, back on the main queue, the "files" list of what was stored
// (each file under the extension the caller gave it, even where the service was told another).
//
// `ended` gets the list of the files stored as soon as the upload is back, and whether it holds every file.
// When it does, the overlay goes a quarter of a second later and `post` is called. When any failed, the
// overlay goes at once and the screen's error HUD says "文件上传失败" for a quarter of a second: the caller
// posts nothing. Nothing is called, and nothing is shown, once the screen has gone.
// Thread rules: call it on the main thread; the callbacks run there.
class KWAttachmentUpload {
public:
    static constexpr double kAfterUploadSeconds = 0.25;

    using Describe = std::function<KWFileEntity::FilesMember(const KWFileEntity&)>;
    using Ended = std::function<void(platform::Json files, bool complete)>;
    using Post = std::function<void()>;

    // The overlay, held by the screen's view until the upload has ended.
    static std::weak_ptr<KWUploadRequestView> start(UIViewControllerExtend& screen,
                                                    std::vector<std::shared_ptr<KWFileEntity>> files, Describe describe,
                                                    Ended ended, Post post);
};

#pragma once

#include "services/KWFileEntity.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class View;
}
class KWUploadRequestView;

// A screen's chunked upload of local files before it hands them in: the uploader view (KWUploadRequestView)
// over the screen, the files sent one after another on a global queue, then the "files" list of what the
// service stored back on the main thread. The album picker and the answer preview hand answers in this way.
// Thread rules: start() on the main thread; `done` runs there, also when the screen has gone (it checks).
class KWFilesUpload {
public:
    // `list`: the "files" list (KWFileEntity::filesList); `stored`: whether any file got a key.
    using Done = std::function<void(const std::string& list, bool stored)>;
    using Describe = std::function<KWFileEntity::FilesMember(const KWFileEntity&)>;

    // How each file's entity is made: Loaded reads the file's bytes at once and names the entity after the
    // file (KWFileEntity::initFile); ByPath keeps only the path, so the uploader reads the file as it sends
    // it and the entity has no name of its own: its filename() is a new time name (KWFileEntity::initWithPath).
    enum class Entity { Loaded, ByPath };

    // Uploads the files at `paths` (of the extension `fileType`) through a clear uploader view added in front
    // of `view`; the caller removes the view (returned) when `done` has run.
    static std::shared_ptr<KWUploadRequestView> start(const std::shared_ptr<platform::View>& view,
                                                      const std::vector<std::string>& paths,
                                                      const std::string& fileType, Describe describe, Done done,
                                                      Entity entity = Entity::Loaded);
};

/*
 * Answers cloud-disk uploads on its own FakeServer. Each request goes through answer(), which
 * checks the per-name overrides, then the size, then stores the file and returns its id and
 * address. All shared state sits behind one mutex, because requests arrive on the server's threads
 * while the test reads and configures.
 */
#include "tests/support/FakeCloudDisk.h"

FakeCloudDisk::FakeCloudDisk() {
    server_.on("/muploadv2.ashx", "POST", [this](const FakeServer::Request& request) { return answer(request); });
}

void FakeCloudDisk::answerFor(const std::string& name, FakeServer::Reply reply) {
    std::lock_guard lock(mutex_);
    overrides_[name] = std::move(reply);
}

void FakeCloudDisk::answerNormally(const std::string& name) {
    std::lock_guard lock(mutex_);
    overrides_.erase(name);
}

void FakeCloudDisk::setDelay(double realSeconds) {
    std::lock_guard lock(mutex_);
    delay_ = realSeconds;
}

std::vector<FakeCloudDisk::Stored> FakeCloudDisk::stored() const {
    std::lock_guard lock(mutex_);
    return stored_;
}

std::optional<FakeCloudDisk::Stored> FakeCloudDisk::storedNamed(const std::string& name) const {
    std::lock_guard lock(mutex_);
    for (const auto& file : stored_)
        if (file.name == name)
            return file;
    return std::nullopt;
}

FakeServer::Reply FakeCloudDisk::answer(const FakeServer::Request& request) {
    const std::string name = request.queryValue("Name");
    std::lock_guard lock(mutex_);
    // An override is answered before the size check, so it bypasses that check and stores nothing;
    // its own delay adds to the global one.
    if (auto it = overrides_.find(name); it != overrides_.end())
        return FakeServer::delayed(delay_ + it->second.delaySeconds, it->second);
    if (request.queryValue("Size") != std::to_string(request.body.size()))
        return FakeServer::delayed(delay_, FakeServer::json({{"state", "0"}, {"msg", "文件大小不符"}}));
    // Ids count stored files from 1, so the first accepted upload is CD1 and its URL is
    // BASE/files/CD1 followed by the type, e.g. .jpg.
    Stored file{"CD" + std::to_string(stored_.size() + 1),
                request.queryValue("U"),
                request.queryValue("type"),
                name,
                request.queryValue("aid"),
                request.body};
    stored_.push_back(file);
    return FakeServer::delayed(
        delay_, FakeServer::json(
                    {{"state", "1"}, {"id", file.id}, {"url", base() + "files/" + file.id + file.type}, {"msg", ""}}));
}

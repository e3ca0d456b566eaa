#include "platform/ui/ImageCache.h"
#include "platform/core/Url.h"

#include "platform/core/Context.h"
#include "platform/core/Crypto.h"
#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/core/WritableFile.h"
#include "platform/http/FormRequest.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace platform {

namespace {

// A downloaded picture is named by its address's file name, as a person sees it in a gallery.
std::shared_ptr<Image> decode(const std::string& bytes, std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    const auto slash = url.rfind('/');
    std::string name = slash == std::string_view::npos ? std::string() : url::percentDecode(url.substr(slash + 1));
    return Image::fromData(Image::Bytes(bytes.begin(), bytes.end()), 1, std::move(name));
}

// Whole file or nothing, never through a link: a half-written file would read back as a broken picture.
bool writeAtomically(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    return WritableFile::save(path, bytes);
}

} // namespace

std::shared_ptr<ImageCache> ImageCache::shared() {
    return Context::current().shared<ImageCache>([] {
        auto cache = std::make_shared<ImageCache>(Key{});
        std::weak_ptr<ImageCache> weak = cache;
        cache->memoryWarning_ = Context::current().notifications().observe(
            Application::DidReceiveMemoryWarningNotification, [weak](const Notification&) {
                if (auto self = weak.lock())
                    self->clearMemory();
            });
        return cache;
    });
}

ImageCache::ImageCache(Key) : folder_(Context::current().sandbox().caches() / "ImageCache") {}

ImageCache::~ImageCache() {
    for (auto& [url, pending] : pending_)
        if (pending.request)
            pending.request->clearDelegatesAndCancel();
}

std::filesystem::path ImageCache::diskPath(const std::string& url) const {
    return folder_ / crypto::md5Hex(url);
}

std::shared_ptr<Image> ImageCache::cachedImage(const std::string& url) const {
    auto it = memory_.find(url);
    return it == memory_.end() ? nullptr : it->second;
}

void ImageCache::clearMemory() {
    memory_.clear();
}

void ImageCache::load(const std::string& url, Callback callback) {
    if (!callback)
        callback = [](std::shared_ptr<Image>) {};
    if (auto image = cachedImage(url)) {
        callback(std::move(image));
        return;
    }
    if (!url::isWebAddress(url)) {
        // Reported like a failed download: from the run loop, never inside the caller.
        Context::current().runLoop().post([callback = std::move(callback)] { callback(nullptr); });
        return;
    }
    if (auto image = readDisk(url)) {
        memory_[url] = image;
        callback(std::move(image));
        return;
    }
    auto& pending = pending_[url];
    pending.waiters.push_back(std::move(callback));
    if (!pending.request)
        download(url);
}

std::shared_ptr<Image> ImageCache::readDisk(const std::string& url) {
    auto path = diskPath(url);
    const auto bytes = RegularFile::readAll(path);
    if (!bytes) {
        // Something that is not a file (a folder) took the picture's place: fetched again, and left alone.
        if (RegularFile::isOccupied(path))
            log("image cache cannot read {}; the picture is fetched again", path.string());
        return nullptr;
    }
    auto image = decode(*bytes, url);
    if (!image) {
        // A damaged file: forget it so the picture is fetched again.
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    return image;
}

void ImageCache::download(const std::string& url) {
    auto request = FormRequest::create(url);
    request->setRequestMethod("GET");
    std::weak_ptr<ImageCache> weak = weak_from_this();
    request->onFinished = [weak, url](FormRequest& r) {
        if (auto self = weak.lock())
            self->finish(url, r);
    };
    request->onFailed = [weak, url](FormRequest& r) {
        if (auto self = weak.lock()) {
            log("image download failed: {}: {}", url, r.error());
            self->finishWith(url, nullptr);
        }
    };
    pending_[url].request = request;
    request->startAsynchronous();
}

void ImageCache::finish(const std::string& url, FormRequest& request) {
    std::shared_ptr<Image> image;
    int status = request.responseStatusCode();
    if (status >= 200 && status < 300)
        image = decode(request.responseData(), url);
    if (!image) {
        log("image download gave no picture: {} (status {})", url, status);
    } else {
        memory_[url] = image;
        const auto path = diskPath(url);
        // What holds the picture's place unreadably was said when it was read; it is not replaced.
        const bool blocked = RegularFile::isOccupied(path) && !RegularFile::sizeOf(path);
        if (!blocked && !writeAtomically(path, request.responseData()))
            log("image cache could not write {}", diskPath(url).string());
    }
    finishWith(url, image);
}

void ImageCache::finishWith(const std::string& url, const std::shared_ptr<Image>& image) {
    auto it = pending_.find(url);
    if (it == pending_.end())
        return;
    // Taken out first: a waiter may ask for the same address again.
    auto waiters = std::move(it->second.waiters);
    pending_.erase(it);
    for (auto& waiter : waiters)
        waiter(image);
}

std::uint64_t ImageCache::beginRequest(const void* view) {
    auto ticket = nextTicket_++;
    latest_[view] = ticket;
    return ticket;
}

bool ImageCache::isLatestRequest(const void* view, std::uint64_t ticket) const {
    auto it = latest_.find(view);
    return it != latest_.end() && it->second == ticket;
}

void ImageCache::endRequest(const void* view, std::uint64_t ticket) {
    if (isLatestRequest(view, ticket))
        latest_.erase(view);
}

namespace {

// Shows the placeholder, then hands the picture to `apply` while the target still lives and this is still
// its latest request.
template <class T, class Apply>
void loadInto(const std::shared_ptr<T>& target, const std::string& url, const std::shared_ptr<Image>& placeholder,
              Apply apply) {
    if (!target)
        return;
    auto cache = ImageCache::shared();
    auto ticket = cache->beginRequest(target.get());
    apply(*target, placeholder);
    std::weak_ptr<T> weakTarget = target;
    std::weak_ptr<ImageCache> weakCache = cache;
    const void* key = target.get();
    cache->load(url, [weakTarget, weakCache, key, ticket, apply](std::shared_ptr<Image> image) {
        auto cache = weakCache.lock();
        if (!cache)
            return;
        bool latest = cache->isLatestRequest(key, ticket);
        cache->endRequest(key, ticket);
        auto target = weakTarget.lock();
        if (target && latest && image)
            apply(*target, image);
    });
}

} // namespace

void setImageWithURL(const std::shared_ptr<ImageView>& view, const std::string& url,
                     std::shared_ptr<Image> placeholder) {
    loadInto(view, url, placeholder, [](ImageView& v, const std::shared_ptr<Image>& image) { v.setImage(image); });
}

void setImageWithURL(const std::shared_ptr<Button>& button, const std::string& url, std::shared_ptr<Image> placeholder,
                     unsigned state) {
    loadInto(button, url, placeholder,
             [state](Button& b, const std::shared_ptr<Image>& image) { b.setImage(image, state); });
}

} // namespace platform

#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Control.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class Button;
class FormRequest;
class Image;
class ImageView;

// Pictures downloaded by address, kept in memory and on disk (Library/Caches/ImageCache/, one file per
// address named by the MD5 of the address). One per context (ImageCache::shared()). The memory copies go
// on the application's memory warning; the files stay, so the next look-up reads them back without a
// download.
//
// Only http and https addresses are downloaded. A download that fails, answers other than 2xx, or brings
// bytes that are not a picture is reported as no picture and is not kept.
//
// Thread rules: main thread only; every callback runs on the main thread.
class ImageCache : public std::enable_shared_from_this<ImageCache> {
    struct Key {
        explicit Key() = default;
    };

public:
    // The picture, or empty when there is none to be had.
    using Callback = std::function<void(std::shared_ptr<Image>)>;

    // The current context's cache, made on first use.
    static std::shared_ptr<ImageCache> shared();

    explicit ImageCache(Key);
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // A memory or disk hit calls back at once; otherwise the picture is downloaded and the callback runs
    // from the main run loop once it is in (or has failed). Callers waiting for the same address share one
    // download.
    void load(const std::string& url, Callback callback);
    // The picture held in memory for the address, without touching disk or network.
    std::shared_ptr<Image> cachedImage(const std::string& url) const;
    // The file that holds (or would hold) the address's picture.
    std::filesystem::path diskPath(const std::string& url) const;

    // Drops the pictures held in memory; the files on disk stay.
    void clearMemory();
    std::size_t memoryCount() const { return memory_.size(); }

    // For the view helpers below: a view's latest request wins over earlier ones still in flight.
    std::uint64_t beginRequest(const void* view);
    bool isLatestRequest(const void* view, std::uint64_t ticket) const;
    void endRequest(const void* view, std::uint64_t ticket);

private:
    std::shared_ptr<Image> readDisk(const std::string& url);
    void download(const std::string& url);
    void finish(const std::string& url, FormRequest& request);
    void finishWith(const std::string& url, const std::shared_ptr<Image>& image);

    std::filesystem::path folder_;
    std::unordered_map<std::string, std::shared_ptr<Image>> memory_;
    struct Pending {
        std::shared_ptr<FormRequest> request;
        std::vector<Callback> waiters;
    };
    std::unordered_map<std::string, Pending> pending_;
    std::unordered_map<const void*, std::uint64_t> latest_;
    std::uint64_t nextTicket_ = 1;
    Subscription memoryWarning_;
};

// Show `placeholder` now, then the picture at `url` once the cache has it. A reply never reaches a view that
// has gone, and a later call for the same view wins over an earlier one still in flight. When there is no
// picture to be had, the placeholder stays.
void setImageWithURL(const std::shared_ptr<ImageView>& view, const std::string& url,
                     std::shared_ptr<Image> placeholder = nullptr);
void setImageWithURL(const std::shared_ptr<Button>& button, const std::string& url,
                     std::shared_ptr<Image> placeholder = nullptr, unsigned state = ControlState::Normal);

} // namespace platform

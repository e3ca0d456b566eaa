#pragma once

#include "platform/media/Asset.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

class AssetsGroup;
class Image;
class ThumbnailStore;

// The phone's photo library, stood in for by a folder tree under the sandbox's Media/: each folder is an
// album, each picture or video file in it an asset (Asset) whatever its name (a hidden one, starting with a
// dot, aside), oldest first by its date (its "<file>.date" sidecar's, else its modification time) to the
// second, then by name. A saved picture is named "IMG_0001.jpg", "IMG_0002.png", ... in the order they
// were added. The folder "Saved Photos" is the camera roll. Saving a picture adds it to the
// saved-photos album and posts kChangedNotification; whoever changes the folders otherwise calls
// notifyChange. The person may refuse the app access to
// the library (the phone's privacy setting); a refused save writes nothing and reports an error. One per
// context (PhotoAlbum::shared()).
//
// Thread rules: main thread only; a save's completion runs later on the main run loop, as the phone's
// library answers.
class PhotoAlbum : public std::enable_shared_from_this<PhotoAlbum> {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr const char* kSavedPhotos = "Saved Photos";
    // Posted on the context's notification centre, object this library, user info a Change (or none when
    // anything may have changed).
    static constexpr const char* kChangedNotification = "ALAssetsLibraryChangedNotification";

    // What a change touched: asset and album URL texts (Asset::url, groupUrl).
    struct Change {
        std::vector<std::string> updatedAssets;
        std::vector<std::string> updatedGroups;
        std::vector<std::string> insertedGroups;
        std::vector<std::string> deletedGroups;
        bool empty() const {
            return updatedAssets.empty() && updatedGroups.empty() && insertedGroups.empty() && deletedGroups.empty();
        }
    };

    enum class Authorization { Authorized, Denied };

    // Empty on success; otherwise why the picture was not saved.
    using Completion = std::function<void(const std::optional<std::string>& error)>;

    // The setting that holds the person's answer to the app's access: kAccessDenied refuses it; granted
    // otherwise.
    static constexpr const char* kAccessKey = "photoLibrary";
    static constexpr const char* kAccessDenied = "denied";

    // The current context's album, made on first use, with access as the configuration says.
    static std::shared_ptr<PhotoAlbum> shared();

    PhotoAlbum(Key, std::filesystem::path root);

    // Media/ of the sandbox.
    const std::filesystem::path& root() const { return root_; }

    Authorization authorization() const { return authorization_; }
    // The person's answer to the app's access to the library.
    void setAuthorization(Authorization authorization) { authorization_ = authorization; }

    // Adds the picture to the saved-photos album: its encoded bytes as they are, or, for a picture that
    // has none (a colour fill), a PNG of it. The completion runs on the main run loop once the file is
    // in place, or with the error when access is refused or the picture could not be written (then no
    // file is left behind).
    void saveImage(const std::shared_ptr<const Image>& image, Completion completion);

    // The picture and video files of an album, oldest first (as above); none for an album that does not
    // exist.
    std::vector<std::filesystem::path> assets(const std::string& album = kSavedPhotos) const;

    // The albums as they are now: the saved-photos album first (also when it is empty or missing), then
    // the other folders by name; nullopt when access is refused.
    std::optional<std::vector<std::shared_ptr<AssetsGroup>>> groups() const;
    // The asset an URL text names, while its file is there.
    std::shared_ptr<Asset> assetForURL(const std::string& url) const;
    static std::string groupUrl(const std::string& album) { return "assets-library://" + album; }

    // The square thumbnails of the library's assets (Asset::thumbnail), kept while their files are unchanged.
    ThumbnailStore& thumbnails() const { return *thumbnails_; }

    // Tells observers of kChangedNotification that the library changed; no change given means "anything".
    void notifyChange(std::optional<Change> change = std::nullopt);

private:
    // A file of an album as the listing finds it.
    struct Listed {
        std::filesystem::path file;
        Asset::Type type;
        Asset::Clock::time_point date;
    };
    std::vector<Listed> listed(const std::string& album) const;

    // The new file, or the error.
    std::variant<std::filesystem::path, std::string> write(const Image& image, const std::string& album) const;

    std::filesystem::path root_;
    std::shared_ptr<ThumbnailStore> thumbnails_;
    Authorization authorization_ = Authorization::Authorized;
};

} // namespace platform

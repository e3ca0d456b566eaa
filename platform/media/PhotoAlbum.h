#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Image;

// The phone's photo library, stood in for by a folder tree under the sandbox's Media/: each folder is an
// album, each picture file in it an asset, named "IMG_0001.jpg", "IMG_0002.png", ... in the order they
// were added. Saving a picture adds it to the saved-photos album. The person may refuse the app access to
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

    enum class Authorization { Authorized, Denied };

    // Empty on success; otherwise why the picture was not saved.
    using Completion = std::function<void(const std::optional<std::string>& error)>;

    // The current context's album, made on first use, access granted.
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

    // The picture files of an album, in the order they were added; none for an album that does not exist.
    std::vector<std::filesystem::path> assets(const std::string& album = kSavedPhotos) const;

private:
    std::optional<std::string> write(const Image& image, const std::string& album) const;

    std::filesystem::path root_;
    Authorization authorization_ = Authorization::Authorized;
};

} // namespace platform

#include "platform/media/PhotoAlbum.h"

#include "platform/core/Context.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/media/ImageCodec.h"
#include "platform/ui/Image.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <charconv>
#include <fstream>
#include <system_error>

namespace platform {

namespace {

constexpr std::string_view kAssetPrefix = "IMG_";

// The number of an asset file ("IMG_0012.jpg" is 12), or 0 for any other file.
int assetNumber(const std::filesystem::path& file) {
    const std::string stem = file.stem().string();
    if (!stem.starts_with(kAssetPrefix))
        return 0;
    int number = 0;
    const char* first = stem.data() + kAssetPrefix.size();
    const char* last = stem.data() + stem.size();
    auto [end, ec] = std::from_chars(first, last, number);
    return ec == std::errc() && end == last && number > 0 ? number : 0;
}

std::string extensionFor(const std::string& format) {
    return format == "jpeg" ? ".jpg" : "." + format;
}

} // namespace

std::shared_ptr<PhotoAlbum> PhotoAlbum::shared() {
    return Context::current().shared<PhotoAlbum>(
        [] { return std::make_shared<PhotoAlbum>(Key{}, Context::current().sandbox().media()); });
}

PhotoAlbum::PhotoAlbum(Key, std::filesystem::path root) : root_(std::move(root)) {}

void PhotoAlbum::saveImage(const std::shared_ptr<const Image>& image, Completion completion) {
    auto& loop = Context::current().runLoop();
    assert(loop.isMainThread());
    std::optional<std::string> error;
    if (authorization_ == Authorization::Denied)
        error = "access to the photo library was refused";
    else if (!image)
        error = "no picture";
    else
        error = write(*image, kSavedPhotos);
    loop.post([completion = std::move(completion), error = std::move(error)] {
        if (completion)
            completion(error);
    });
}

std::optional<std::string> PhotoAlbum::write(const Image& image, const std::string& album) const {
    Image::Bytes bytes;
    std::string extension;
    if (auto data = image.data(); data && !data->empty() && !image.format().empty()) {
        bytes = *data;
        extension = extensionFor(image.format());
    } else {
        bytes = ImageCodec::pngData(image);
        extension = ".png";
    }
    if (bytes.empty())
        return "the picture has no pixels to save";

    const std::filesystem::path folder = root_ / album;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return "cannot make the album: " + ec.message();
    int next = 1;
    for (const auto& file : assets(album))
        next = std::max(next, assetNumber(file) + 1);
    const std::filesystem::path path = folder / fmt::format("{}{:04}{}", kAssetPrefix, next, extension);

    // Whole file or none: the library never lists a half-written picture.
    std::filesystem::path temp = path;
    temp += ".part";
    bool written = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        written = out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size())) && out.flush();
    }
    if (written)
        std::filesystem::rename(temp, path, ec);
    if (!written || ec) {
        std::filesystem::remove(temp, ec);
        return "cannot write the picture to " + path.string();
    }
    return std::nullopt;
}

std::vector<std::filesystem::path> PhotoAlbum::assets(const std::string& album) const {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(root_ / album, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && assetNumber(it->path()) > 0)
            files.push_back(it->path());
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return assetNumber(a) < assetNumber(b); });
    return files;
}

} // namespace platform

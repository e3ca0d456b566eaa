/*
 * Saves pictures into album folders under the sandbox's media root and lists, groups and looks up
 * their files. A save checks access and the picture, then write() keeps the picture's encoded
 * bytes or makes a PNG, names the file one past the highest "IMG_" number the album lists, and
 * writes it whole. The completion is posted to the main run loop, where a change notification,
 * when there is a change, goes out before the completion runs. listed() reads a folder once,
 * dating each file by its sidecar or its modification time, and sorts it; assets() and groups()
 * are built on it. Every Asset made here shares the album's one ThumbnailStore.
 */
#include "platform/media/PhotoAlbum.h"

#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/core/WritableFile.h"
#include "platform/media/Asset.h"
#include "platform/media/AssetsGroup.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/ThumbnailStore.h"
#include "platform/ui/Image.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <charconv>
#include <chrono>
#include <system_error>
#include <tuple>
#include <unordered_set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

namespace {

// Used both to name saved files (write) and to read their numbers back (assetNumber).
constexpr std::string_view kAssetPrefix = "IMG_";

// The number of an asset file ("IMG_0012.jpg" is 12), or 0 for any other file.
int assetNumber(const std::filesystem::path& file) {
    // A dot at position 0 is not taken as an extension, so a name such as ".jpg" keeps its whole
    // stem and then fails the prefix test.
    std::string_view stem = Asset::nameOf(file);
    if (const auto dot = stem.rfind('.'); dot != std::string_view::npos && dot > 0)
        stem = stem.substr(0, dot);
    if (!stem.starts_with(kAssetPrefix))
        return 0;
    int number = 0;
    const char* first = stem.data() + kAssetPrefix.size();
    const char* last = stem.data() + stem.size();
    // "IMG_0012" parses to 12; "IMG_12a", "IMG_0000", an empty number or one that overflows int
    // all give 0, because the parse must succeed, use every character and give a positive number.
    auto [end, ec] = std::from_chars(first, last, number);
    return ec == std::errc() && end == last && number > 0 ? number : 0;
}

// A sidecar "X.jpg.date" belongs to "X.jpg": listed() strips this suffix to find the file it
// dates.
constexpr std::string_view kSidecar = ".date";

// A name as it sorts: each run of digits padded with zeros to twenty, so that numbers compare by their
// value ("IMG_9" before "IMG_10") in a plain comparison of the texts.
std::string sortingName(std::string_view name) {
    constexpr std::size_t kDigits = 20;
    std::string key;
    key.reserve(name.size() + kDigits);
    for (std::size_t i = 0; i < name.size();) {
        if (name[i] < '0' || name[i] > '9') {
            key.push_back(name[i++]);
            continue;
        }
        const std::size_t start = i;
        while (i < name.size() && name[i] >= '0' && name[i] <= '9')
            ++i;
        // "IMG_9" becomes "IMG_", nineteen zeros and "9"; a run longer than twenty digits is
        // appended as it is, with no padding.
        key.append(kDigits - std::min(kDigits, i - start), '0');
        key.append(name.substr(start, i - start));
    }
    return key;
}

std::string extensionFor(const std::string& format) {
    // "jpeg" maps to ".jpg"; any other format text is used as it stands, so "png" gives ".png".
    return format == "jpeg" ? ".jpg" : "." + format;
}

} // namespace

std::shared_ptr<PhotoAlbum> PhotoAlbum::shared() {
    // The factory runs only when the context has no album yet, so the access setting is read once,
    // when the album is made.
    return Context::current().shared<PhotoAlbum>([] {
        auto& context = Context::current();
        // Key is private, so only PhotoAlbum's own members can build one; this always puts the
        // album in a shared_ptr, which weak_from_this and shared_from_this need.
        auto album = std::make_shared<PhotoAlbum>(Key{}, context.sandbox().media());
        if (context.config().string(kAccessKey) == kAccessDenied)
            album->setAuthorization(Authorization::Denied);
        return album;
    });
}

PhotoAlbum::PhotoAlbum(Key, std::filesystem::path root)
    : root_(std::move(root)), thumbnails_(std::make_shared<ThumbnailStore>()) {}

void PhotoAlbum::saveImage(const std::shared_ptr<const Image>& image, Completion completion) {
    auto& loop = Context::current().runLoop();
    assert(loop.isMainThread());
    std::optional<std::string> error;
    std::optional<Change> change;
    if (authorization_ == Authorization::Denied) {
        error = "access to the photo library was refused";
    } else if (!image) {
        error = "no picture";
    } else {
        // Checked before write() runs, because write() makes the folder; this decides whether the
        // group is reported as inserted or as updated.
        const bool albumWasThere = std::filesystem::is_directory(root_ / kSavedPhotos);
        auto written = write(*image, kSavedPhotos);
        if (auto* failure = std::get_if<std::string>(&written)) {
            error = *failure;
        } else {
            change = Change{};
            change->updatedAssets.push_back(
                Asset(std::get<std::filesystem::path>(written), Asset::Type::Photo, {}, 0).url());
            (albumWasThere ? change->updatedGroups : change->insertedGroups).push_back(groupUrl(kSavedPhotos));
        }
    }
    // Posted on failure too, so the completion always runs later and never inside saveImage. If
    // the album is gone by then, the notification is skipped but the completion still runs.
    loop.post([weak = weak_from_this(), completion = std::move(completion), error = std::move(error), change] {
        if (auto self = weak.lock(); self && change)
            self->notifyChange(change);
        if (completion)
            completion(error);
    });
}

std::variant<std::filesystem::path, std::string> PhotoAlbum::write(const Image& image, const std::string& album) const {
    Image::Bytes bytes;
    std::string extension;
    // The encoded bytes are kept only when they are there and the format is known; otherwise the
    // pixels are encoded as PNG.
    if (auto data = image.data(); data && !data->empty() && !image.format().empty()) {
        bytes = *data;
        extension = extensionFor(image.format());
    } else {
        bytes = ImageCodec::pngData(image);
        extension = ".png";
    }
    if (bytes.empty())
        return std::string("the picture has no pixels to save");

    const std::filesystem::path folder = root_ / album;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return "cannot make the album: " + ec.message();
    // With IMG_0003.jpg and IMG_0007.png in the album, next is 8 and the new file is
    // "IMG_0008.jpg". Files with other names count as 0 and do not change it. {:04} pads to four
    // digits and grows past 9999 ("IMG_10000").
    int next = 1;
    for (const auto& file : assets(album))
        next = std::max(next, assetNumber(file) + 1);
    const std::filesystem::path path = folder / fmt::format("{}{:04}{}", kAssetPrefix, next, extension);

    // Whole file or none, never through a link: the library never lists a half-written picture.
    if (!WritableFile::save(path, bytes.data(), bytes.size()))
        return "cannot write the picture to " + path.string();
    return path;
}

std::vector<PhotoAlbum::Listed> PhotoAlbum::listed(const std::string& album) const {
    // One look at each entry of the folder, through its descriptor: an album may hold tens of thousands,
    // and a date sidecar is read only where the folder shows one.
    const auto folderPath = root_ / album;
    // A missing or unreadable album gives an empty list.
    DIR* folder = ::opendir(folderPath.c_str());
    if (!folder)
        return {};
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder))
        if (entry->d_name[0] != '.') // hidden: "." and "..", and what other programs leave
            names.emplace_back(entry->d_name);
    // These views and Found::name point into `names`, which is not changed after this point, so
    // they stay valid until the function returns.
    std::unordered_set<std::string_view> sidecars;
    for (const auto& name : names)
        if (name.ends_with(kSidecar))
            sidecars.insert(std::string_view(name).substr(0, name.size() - kSidecar.size()));
    struct Found {
        std::chrono::sys_seconds second; // what the files are sorted by: the second of their date, then their name
        std::string sortingName;
        const std::string* name;
        Asset::Type type;
        Asset::Clock::time_point date;
    };
    std::vector<Found> found;
    found.reserve(names.size());
    for (const auto& name : names) {
        const auto type = Asset::typeOfName(name);
        struct stat status {};
        // The type is judged from the name first, so only candidates are stat'ed; flag 0 follows
        // links, so a link to a regular file is listed.
        if (!type || ::fstatat(::dirfd(folder), name.c_str(), &status, 0) != 0 || !S_ISREG(status.st_mode))
            continue;
        const auto sidecar = sidecars.contains(name) ? Asset::sidecarDate(folderPath / name) : std::nullopt;
        // A sidecar that is present but gives no date falls back to the modification time.
        const auto date = sidecar ? *sidecar : Asset::dateOfTime(status.st_mtim);
        // Only the sort key is floored to the second; the full date is kept for the Listed entry.
        found.push_back({std::chrono::floor<std::chrono::seconds>(date), sortingName(name), &name, *type, date});
    }
    ::closedir(folder);
    // Oldest first, by the second (as the library tells dates), then by name.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        // The raw name breaks ties between names whose padded keys match ("IMG_9" and "IMG_09"),
        // so the order is always the same.
        return std::tie(a.second, a.sortingName, *a.name) < std::tie(b.second, b.sortingName, *b.name);
    });
    std::vector<Listed> files;
    files.reserve(found.size());
    for (const auto& f : found)
        files.push_back({folderPath / *f.name, f.type, f.date});
    return files;
}

std::vector<std::filesystem::path> PhotoAlbum::assets(const std::string& album) const {
    std::vector<std::filesystem::path> files;
    for (auto& listed : listed(album))
        files.push_back(std::move(listed.file));
    return files;
}

std::optional<std::vector<std::shared_ptr<AssetsGroup>>> PhotoAlbum::groups() const {
    if (authorization_ == Authorization::Denied)
        return std::nullopt;
    std::vector<std::string> names;
    std::error_code ec;
    // An error ends the scan quietly, keeping the names found so far; is_directory follows links.
    for (std::filesystem::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec) && it->path().filename() != kSavedPhotos)
            names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    // Always first, even when its folder is missing; listed() then gives it no assets.
    names.insert(names.begin(), kSavedPhotos);
    std::vector<std::shared_ptr<AssetsGroup>> groups;
    for (const auto& name : names) {
        auto files = listed(name);
        std::vector<std::shared_ptr<Asset>> assets;
        assets.reserve(files.size());
        for (auto& listed : files)
            assets.push_back(std::make_shared<Asset>(std::move(listed.file), listed.type, listed.date, thumbnails_));
        groups.push_back(std::make_shared<AssetsGroup>(
            name, name == kSavedPhotos ? AssetsGroup::kTypeSavedPhotos : AssetsGroup::kTypeAlbum, std::move(assets)));
    }
    return groups;
}

std::shared_ptr<Asset> PhotoAlbum::assetForURL(const std::string& url) const {
    constexpr std::string_view scheme = "assets-library://";
    if (authorization_ == Authorization::Denied || !url.starts_with(scheme))
        return nullptr;
    const std::filesystem::path relative(url.substr(scheme.size()));
    // Only "album/file" inside the library: no way out of Media/.
    if (relative.is_absolute() || std::distance(relative.begin(), relative.end()) != 2)
        return nullptr;
    for (const auto& part : relative)
        if (part == ".." || part == ".")
            return nullptr;
    const auto file = root_ / relative;
    std::error_code ec;
    // A hidden file is refused here as it is in the listing; a stat error counts as "not a regular
    // file".
    return std::filesystem::is_regular_file(file, ec) && !Asset::nameOf(file).starts_with('.')
               ? Asset::fromFile(file, thumbnails_)
               : nullptr;
}

void PhotoAlbum::notifyChange(std::optional<Change> change) {
    std::any info;
    // With no change, the notification carries an empty std::any, which means anything may have
    // changed.
    if (change)
        info = *change;
    // shared_from_this needs the album to be held by a shared_ptr, which the private Key ensures.
    Context::current().notifications().post(kChangedNotification, shared_from_this(), std::move(info));
}

} // namespace platform

#include "platform/ui/Image.h"

#include "platform/core/Config.h"
#include "platform/core/Context.h"

#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <system_error>
#include <unordered_map>

namespace platform {

namespace {

std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint32_t be16(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 8) | p[1];
}
std::uint32_t le16(const std::uint8_t* p) {
    return (std::uint32_t(p[1]) << 8) | p[0];
}
std::int32_t le32(const std::uint8_t* p) {
    return std::int32_t(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                        (std::uint32_t(p[3]) << 24));
}

std::optional<Image::Bytes> readFile(const std::filesystem::path& path, std::size_t limit = SIZE_MAX) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    Image::Bytes bytes;
    char buf[65536];
    while (bytes.size() < limit) {
        in.read(buf, sizeof buf);
        auto got = in.gcount();
        if (got <= 0)
            break;
        bytes.insert(bytes.end(), buf, buf + got);
    }
    return bytes;
}

double scaleFromName(const std::string& file) {
    if (file.find("@3x") != std::string::npos)
        return 3;
    if (file.find("@2x") != std::string::npos)
        return 2;
    return 1;
}

// The bundle file for a picture name, or empty.
std::filesystem::path findInBundle(const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos)
        return {};
    const auto assets = Config::assetsDir();
    std::vector<std::string> candidates;
    bool hasExt =
        std::filesystem::path(name).has_extension() && std::filesystem::path(name).extension().string().size() <= 5;
    if (hasExt) {
        candidates.push_back(name);
        // "support2.png" finds "support2@2x.png" as the platform's own lookup does.
        if (name.find('@') == std::string::npos) {
            const auto dot = name.rfind('.');
            candidates.push_back(name.substr(0, dot) + "@2x" + name.substr(dot));
        }
    } else {
        for (const char* ext : {".png", ".jpg", ".jpeg", ".gif"}) {
            candidates.push_back(name + ext);
            if (name.find('@') == std::string::npos)
                candidates.push_back(name + "@2x" + ext);
        }
    }
    for (const auto& dir : {assets, assets / "images"}) {
        for (const auto& c : candidates) {
            std::error_code ec;
            auto p = dir / std::filesystem::u8path(c);
            if (std::filesystem::is_regular_file(p, ec))
                return p;
        }
    }
    return {};
}

// The pictures named() has read in the running app, found or not, by bundle folder and name, as the
// platform keeps its named pictures: a screen that asks for the same picture for every entry of a list
// reads the bundle once. The bundle does not change while an app runs and images are immutable, so every
// caller may share one. Also asked for from the dispatch queues' threads.
class NamedImages {
public:
    // The running app's, or none outside one (nothing is kept then).
    static std::shared_ptr<NamedImages> current() {
        return Context::hasCurrent() ? Context::current().shared<NamedImages>() : nullptr;
    }
    std::shared_ptr<Image> find(const std::string& key) {
        std::lock_guard lock(mutex_);
        auto it = images_.find(key);
        return it == images_.end() ? nullptr : it->second;
    }
    void keep(const std::string& key, std::shared_ptr<Image> image) {
        std::lock_guard lock(mutex_);
        images_.emplace(key, std::move(image));
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<Image>> images_;
};

} // namespace

std::optional<std::pair<Size, std::string>> Image::sniff(const std::uint8_t* p, std::size_t n) {
    if (n >= 24 && p[0] == 0x89 && p[1] == 'P' && p[2] == 'N' && p[3] == 'G')
        return std::pair{Size{double(be32(p + 16)), double(be32(p + 20))}, std::string("png")};
    if (n >= 10 && p[0] == 'G' && p[1] == 'I' && p[2] == 'F' && p[3] == '8')
        return std::pair{Size{double(le16(p + 6)), double(le16(p + 8))}, std::string("gif")};
    if (n >= 26 && p[0] == 'B' && p[1] == 'M')
        return std::pair{Size{double(le32(p + 18)), double(std::abs(le32(p + 22)))}, std::string("bmp")};
    if (n >= 4 && p[0] == 0xFF && p[1] == 0xD8) {
        // Walk the markers to the first start-of-frame.
        std::size_t i = 2;
        while (i + 4 <= n) {
            if (p[i] != 0xFF)
                return std::nullopt;
            std::uint8_t marker = p[i + 1];
            if (marker == 0xFF) {
                ++i;
                continue;
            }
            if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                i += 2;
                continue;
            }
            std::size_t len = be16(p + i + 2);
            bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (sof) {
                if (i + 9 > n)
                    return std::nullopt;
                return std::pair{Size{double(be16(p + i + 7)), double(be16(p + i + 5))}, std::string("jpeg")};
            }
            if (len < 2)
                return std::nullopt;
            i += 2 + len;
        }
    }
    return std::nullopt;
}

std::shared_ptr<Image> Image::named(const std::string& name) {
    // The folder is part of the key: a test may point the bundle elsewhere while its app runs.
    std::string key = Config::assetsDir().string();
    key += '\0';
    key += name;
    const auto kept = NamedImages::current();
    if (auto image = kept ? kept->find(key) : nullptr)
        return image;
    auto img = std::make_shared<Image>();
    img->name_ = name;
    auto path = findInBundle(name);
    if (path.empty()) {
        img->found_ = false;
        img->scale_ = scaleFromName(name);
        if (kept)
            kept->keep(key, img);
        return img;
    }
    img->path_ = path;
    img->scale_ = scaleFromName(path.filename().string());
    // The header is enough for the size; a JPEG's frame header may sit after large metadata.
    if (auto bytes = readFile(path, 256 * 1024)) {
        if (auto info = sniff(bytes->data(), bytes->size())) {
            img->pixelSize_ = info->first;
            img->format_ = info->second;
        }
    }
    if (kept)
        kept->keep(key, img);
    return img;
}

std::shared_ptr<Image> Image::resource(const std::string& name, const std::string& type) {
    return named(type.empty() ? name : name + "." + type);
}

std::shared_ptr<Image> Image::fromFile(const std::filesystem::path& path, double scale) {
    auto bytes = readFile(path);
    if (!bytes)
        return nullptr;
    auto img = fromData(std::move(*bytes), scale);
    if (img) {
        img->path_ = path;
        img->name_ = path.filename().string();
    }
    return img;
}

std::shared_ptr<Image> Image::fromData(Bytes bytes, double scale, std::string name) {
    auto info = sniff(bytes.data(), bytes.size());
    if (!info)
        return nullptr;
    auto img = std::make_shared<Image>();
    img->name_ = std::move(name);
    img->pixelSize_ = info->first;
    img->format_ = info->second;
    img->scale_ = scale > 0 ? scale : 1;
    img->data_ = std::make_shared<const Bytes>(std::move(bytes));
    return img;
}

std::shared_ptr<Image> Image::fromColor(const Color& color, Size size, double scale) {
    auto img = std::make_shared<Image>();
    img->scale_ = scale > 0 ? scale : 1;
    img->pixelSize_ = {size.width * img->scale_, size.height * img->scale_};
    img->fill_ = color;
    return img;
}

std::shared_ptr<Image> Image::drawn(std::string what, Size size, double scale) {
    auto img = std::make_shared<Image>();
    img->scale_ = scale > 0 ? scale : 1;
    img->pixelSize_ = {size.width * img->scale_, size.height * img->scale_};
    img->drawing_ = std::move(what);
    return img;
}

Size Image::size() const {
    return {pixelSize_.width / scale_, pixelSize_.height / scale_};
}

std::shared_ptr<Image> Image::resizable(const EdgeInsets& capInsets) const {
    auto img = std::make_shared<Image>(*this);
    img->capInsets_ = capInsets;
    return img;
}

std::string Image::describe() const {
    if (!name_.empty())
        return name_;
    if (fill_)
        return fmt::format("colour {}", fill_->hex());
    if (!drawing_.empty())
        return drawing_;
    return fmt::format("{} {}x{}", format_.empty() ? "image" : format_, pixelSize_.width, pixelSize_.height);
}

} // namespace platform

#pragma once

#include "platform/ui/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A picture as data: its resource name or its encoded bytes, its size in pixels and its scale. The
// stand-in does not draw, so nothing is decoded here; the pixel size is read from the PNG, JPEG, GIF or
// BMP header. Decoding, scaling and encoding are platform/media's work. Images are immutable and shared.
class Image {
public:
    using Bytes = std::vector<std::uint8_t>;

    // A picture of the app's bundle by name ("checkmark.png", "班级绿@2x"): looked up in the assets
    // folder (with ".png" or ".jpg" added when the name has no extension; "@2x" in the file name means
    // scale 2). A name that is not found still gives an image that keeps the name, with size zero, so
    // the screen shows what it asked for.
    static std::shared_ptr<Image> named(const std::string& name);
    // The bundle resource "name.type" (the platform's path-for-resource form), like named().
    static std::shared_ptr<Image> resource(const std::string& name, const std::string& type);
    // A picture read from a file; empty when the file cannot be read or is not a known picture format.
    static std::shared_ptr<Image> fromFile(const std::filesystem::path& path, double scale = 1);
    // A picture from encoded bytes; empty when they are not a known picture format. `name` is the file's
    // name when the bytes came from one (a download keeps its address's).
    static std::shared_ptr<Image> fromData(Bytes bytes, double scale = 1, std::string name = {});
    // A picture filled with one colour (pixel size = size times scale).
    static std::shared_ptr<Image> fromColor(const Color& color, Size size = {1, 1}, double scale = 1);
    // A picture drawn in code, described by `what` (a gradient, a composed icon); size in points.
    static std::shared_ptr<Image> drawn(std::string what, Size size, double scale = 1);

    // The name it was asked for by (named/resource), or the file name for fromFile; else "".
    const std::string& name() const { return name_; }
    // The file the picture came from, when it came from one.
    const std::filesystem::path& path() const { return path_; }
    // The picture's size in points (pixels over scale).
    Size size() const;
    Size pixelSize() const { return pixelSize_; }
    double scale() const { return scale_; }
    // The encoded bytes, when the image was made from bytes (or read from a file).
    std::shared_ptr<const Bytes> data() const { return data_; }
    // "png", "jpeg", "gif", "bmp", or "" when not known.
    const std::string& format() const { return format_; }
    std::optional<Color> fillColor() const { return fill_; }
    const std::string& drawing() const { return drawing_; }
    // False for a named picture that is not in the bundle.
    bool isFound() const { return found_; }

    // The stretchable form (cap insets in points), as the platform's resizable images.
    std::shared_ptr<Image> resizable(const EdgeInsets& capInsets) const;
    const EdgeInsets& capInsets() const { return capInsets_; }

    // A short text for the screen dump: the name, else the kind and pixel size.
    std::string describe() const;

    // The pixel size and format from a picture header; nullopt when the bytes are not a known format.
    static std::optional<std::pair<Size, std::string>> sniff(const std::uint8_t* bytes, std::size_t size);

    Image() = default;

private:
    std::string name_;
    std::filesystem::path path_;
    Size pixelSize_;
    double scale_ = 1;
    std::shared_ptr<const Bytes> data_;
    std::string format_;
    std::optional<Color> fill_;
    std::string drawing_;
    bool found_ = true;
    EdgeInsets capInsets_;
};

} // namespace platform

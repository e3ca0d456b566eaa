#pragma once

#include <vips/vips8>

#include <filesystem>

namespace bench {

// A photo-like picture of width x height: two gradients and a pattern, so that the encoders and decoders have
// detail to work on. PNG (fast compression) or JPEG (quality 85) by the file's extension. Needs vips started.
inline void writePhotoLike(const std::filesystem::path& file, int width, int height) {
    const auto xy = vips::VImage::xyz(width, height);
    const auto rgb = (xy[0] * (255.0 / width))
                         .bandjoin(xy[1] * (255.0 / height))
                         .bandjoin((xy[0] + xy[1]) % 256)
                         .cast(VIPS_FORMAT_UCHAR)
                         .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    if (file.extension() == ".png")
        rgb.pngsave(file.c_str(), vips::VImage::option()->set("compression", 1));
    else
        rgb.jpegsave(file.c_str(), vips::VImage::option()->set("Q", 85));
}

} // namespace bench

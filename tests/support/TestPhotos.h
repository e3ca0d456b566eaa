#pragma once

#include "platform/ui/Geometry.h"

#include <filesystem>

// Writes a blue JPEG photo of `size` pixels (quality 0.9) at `path`, as the album fixtures lay photos in the
// camera roll. Each size is encoded once per test program: a set-up that wrote the camera's 3264 x 2448
// photo for every test spent most of its time in the encoder, the more so under the sanitizers.
void writeBluePhoto(const std::filesystem::path& path, platform::Size size);

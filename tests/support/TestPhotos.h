#pragma once

#include "platform/ui/Geometry.h"

#include <filesystem>
#include <string>
#include <vector>

// Writes a blue JPEG photo of `size` pixels (quality 0.9) at `path`, as the album fixtures lay photos in the
// camera roll. Each size is encoded once per test program: a set-up that wrote the camera's 3264 x 2448
// photo for every test spent most of its time in the encoder, the more so under the sanitizers.
void writeBluePhoto(const std::filesystem::path& path, platform::Size size);

// Writes a PNG of `side` by `side` black pixels, one bit each, whose compressed rows of zeros make a file of
// well under a megabyte at 30000 pixels a side: a decompression bomb, made in a fraction of a second.
void writePngBomb(const std::filesystem::path& path, int side);

// The steps of every quantisation table of a baseline JPEG (8-bit tables), in the order of the file: what
// its encoding quality left in it.
std::vector<int> quantisationSteps(const std::string& jpeg);

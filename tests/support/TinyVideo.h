#pragma once

#include <filesystem>
#include <string>

// Writes a short MPEG-4 video for tests with the FFmpeg libraries: `frames` pictures of width by height
// at 10 per second, a bright band 8 pixels wide moving across a grey field from the left edge (the first
// picture's band is at the left edge). `turn` (0, 90, 180, 270) is the track's transform: how many degrees
// clockwise the pictures are turned to show them, as a phone held upright records them on their side.
// "" on success, else why it failed.
std::string writeTinyVideo(const std::filesystem::path& file, int frames = 10, int width = 64, int height = 48,
                           int turn = 0);

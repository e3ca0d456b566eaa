#pragma once

#include <filesystem>
#include <string>

// Writes a short MPEG-4 video for tests with the FFmpeg libraries: `frames` pictures of width by height
// at 10 per second, a colour band moving across a grey field. "" on success, else why it failed.
std::string writeTinyVideo(const std::filesystem::path& file, int frames = 10, int width = 64, int height = 48);

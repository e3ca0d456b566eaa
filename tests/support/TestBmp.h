#pragma once

#include <cstdint>
#include <vector>

// A BMP file for the picture tests: red on its top row, blue below, a fourth byte of 0x80 for each pixel of
// 32 bits. Rows are stored bottom-up unless `topDown` (a negative height in the header); with `headersOnly`
// the file ends after its headers, whatever they say follows.
struct TestBmp {
    int width = 1;
    int height = 1;
    int bits = 24;                 // a pixel: 24 or 32 for rows of whole bytes; others leave the rows empty
    std::uint32_t compression = 0; // what the header says; the rows are plain whatever it says
    bool topDown = false;
    bool headersOnly = false;

    std::vector<std::uint8_t> bytes() const;
};

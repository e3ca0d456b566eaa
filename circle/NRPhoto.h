#pragma once

#include "platform/core/Json.h"

#include <string>

// One file of a class-circle post, named after the keys of its file dictionary. Only pictures (file type
// "12") are shown in a post's grid; the other files are carried.
struct NRPhoto {
    std::string smallurl;  // thumbnail address
    std::string bigurl;    // full picture address
    std::string ffid;      // file id, a text of digits
    std::string filetype;  // "12" for a picture
    std::string extension; // file extension

    // Fills each field from the key of its name, read as text by the JSON reading rules (a number as its
    // digits); a missing key, or one holding a list or a dictionary, leaves the field empty. Anything but a
    // dictionary gives an empty record.
    static NRPhoto objectWithKeyValues(const platform::Json& dict);

    bool isPicture() const { return filetype == "12"; }

    friend bool operator==(const NRPhoto&, const NRPhoto&) = default;
};

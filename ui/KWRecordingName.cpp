#include "ui/KWRecordingName.h"

#include <algorithm>

namespace {

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

bool KWRecordingName::isRecordingName(std::string_view fileName) {
    const std::string_view extension(kExtension);
    const std::size_t stampLength = std::string_view(kStampFormat).size();
    if (!fileName.ends_with(extension))
        return false;
    const std::string_view stem = fileName.substr(0, fileName.size() - extension.size());
    if (stem.size() < stampLength || !allDigits(stem.substr(0, stampLength)))
        return false;
    const std::string_view suffix = stem.substr(stampLength);
    if (suffix.empty())
        return true;
    // The counter KWUniqueFile adds when the name is taken: "-2" and up, written without leading zeros.
    const std::string_view counter = suffix.substr(1);
    return suffix[0] == '-' && allDigits(counter) && counter[0] != '0' && counter != "1";
}

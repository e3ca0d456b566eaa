/*
 * Keeps one album's fixed asset list and applies the current filter on every query, so changing
 * the filter needs no rebuild; each query walks the whole list.
 */
#include "platform/media/AssetsGroup.h"

#include <algorithm>

namespace platform {

AssetsGroup::AssetsGroup(std::string name, int type, std::vector<std::shared_ptr<Asset>> assets)
    : name_(std::move(name)), type_(type), all_(std::move(assets)) {}

std::vector<std::shared_ptr<Asset>> AssetsGroup::assets() const {
    std::vector<std::shared_ptr<Asset>> shown;
    // Only the unfiltered view knows its size in advance.
    shown.reserve(filter_ == Filter::AllAssets ? all_.size() : 0);
    for (const auto& asset : all_)
        if (shows(*asset))
            shown.push_back(asset);
    return shown;
}

std::size_t AssetsGroup::numberOfAssets() const {
    return std::size_t(std::count_if(all_.begin(), all_.end(), [this](const auto& asset) { return shows(*asset); }));
}

std::shared_ptr<Image> AssetsGroup::posterImage() const {
    // The search runs from the back because the list is oldest first.
    const auto newest = std::find_if(all_.rbegin(), all_.rend(), [this](const auto& asset) { return shows(*asset); });
    return newest == all_.rend() ? nullptr : (*newest)->thumbnail();
}

} // namespace platform

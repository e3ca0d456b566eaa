#include "platform/media/AssetsGroup.h"

namespace platform {

AssetsGroup::AssetsGroup(std::string name, int type, std::vector<std::shared_ptr<Asset>> assets)
    : name_(std::move(name)), type_(type), all_(std::move(assets)) {}

std::vector<std::shared_ptr<Asset>> AssetsGroup::assets() const {
    std::vector<std::shared_ptr<Asset>> shown;
    for (const auto& asset : all_)
        if (filter_ == Filter::AllAssets || (filter_ == Filter::AllPhotos) == asset->isPhoto())
            shown.push_back(asset);
    return shown;
}

std::shared_ptr<Image> AssetsGroup::posterImage() const {
    auto shown = assets();
    return shown.empty() ? nullptr : shown.back()->thumbnail();
}

} // namespace platform

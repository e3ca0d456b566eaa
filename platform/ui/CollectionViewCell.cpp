#include "platform/ui/CollectionViewCell.h"

namespace platform {

CollectionViewCell::CollectionViewCell(const Rect& frame, std::string reuseIdentifier)
    : Control(frame), reuseIdentifier_(std::move(reuseIdentifier)) {}

void CollectionViewCell::prepareForReuse() {
    setTransform(AffineTransform::identity());
}

} // namespace platform

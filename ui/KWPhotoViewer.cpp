#include "ui/KWPhotoViewer.h"

#include "platform/core/Log.h"
#include "platform/ui/View.h"
#include "ui/KWSupplied.h"

void KWPhotoViewer::supply(Factory factory) {
    KWSupplied<Factory>::set(std::move(factory));
}

std::shared_ptr<platform::View> KWPhotoViewer::make(const platform::Rect& frame, const std::vector<Picture>& pictures,
                                                    int selectIndex, double saveButtonLift) {
    const auto& factory = KWSupplied<Factory>::get();
    if (!factory) {
        platform::log("no photo viewer supplied");
        return nullptr;
    }
    return factory(frame, pictures, selectIndex, saveButtonLift);
}

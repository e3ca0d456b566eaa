/*
 * Sets a view controller's tab item pictures from two png resources.
 */
#include "ui/KWTabBarItemPictures.h"

#include "platform/ui/Image.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/ViewController.h"

void KWSetTabBarItemPictures(platform::ViewController& controller, const std::string& selectedPicture,
                             const std::string& unselectedPicture) {
    auto item = controller.tabBarItem();
    // Top 6 and bottom -6 move the picture 6 points down without changing its size.
    item->setImageInsets({6, 0, -6, 0});
    item->setFinishedSelectedImage(platform::Image::resource(selectedPicture, "png"),
                                   platform::Image::resource(unselectedPicture, "png"));
}
